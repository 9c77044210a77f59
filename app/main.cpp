// Travik: start-up of the application process.
#include "app/travik_main.h"

int main(int argc, char* argv[]) { return travik::travik_main(argc, argv); }
