// Travik's program: the application with its window, or, by its arguments,
// a reminder's delivery or the desktop search's provider. `main` is this
// call alone, so that a test program can run the application as it runs.
#pragma once

namespace travik {

int travik_main(int argc, char* argv[]);

}  // namespace travik
