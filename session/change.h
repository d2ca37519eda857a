#pragma once

namespace korv {

// Why the session's image changed, as its change signal says.
enum class ChangeReason {
    Edit,          // the user edited a setting (the window's handlers, korvctl set)
    DeviceReport,  // the processor reported a setting on its own (input source, master volume)
    ReadBack,      // the processor's image was read and corrected
    Transfer,      // a whole image taken from a file, on its way to the processor
    History,       // undo, redo or an A/B switch
    Import,        // a filter file applied to a channel
};

}  // namespace korv
