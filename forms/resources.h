#pragma once

namespace korv {

// Registers the embedded images and qt.conf. The resources sit in a static library, so
// nothing links them in unless someone asks; main should call this before the application
// object exists, so that the toolkit configuration is read at start-up.
void initResources();

// Lets the form's "微软雅黑" fall back to WenQuanYi Micro Hei where it is not installed, and
// makes it the application's default font at 9 pt, the metrics the fixed geometry was laid out
// with (narrower default fonts are fine; wider ones clip "20000" in the equaliser fields).
// Call after the application object exists.
void initFonts();

}  // namespace korv
