#pragma once

namespace korv::ctl {

// Exit codes a script can test.
enum Exit {
    kDone = 0,
    kDiffers = 1,         // diff: the processor and the file differ
    kUsage = 2,           // usage or bad input (arguments, files, refused values)
    kNoProcessor = 3,     // no processor, another program holds it, or the link was lost
    kTransferFailed = 4,  // a transfer was not answered, or stopped by Ctrl+C
};

// The whole tool: parses the command line and runs the command (or the batch file).
int run(int argc, char **argv);

}  // namespace korv::ctl
