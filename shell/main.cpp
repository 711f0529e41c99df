// VELDARIN: an interactive two-level morphology processor.
#include "shell/shell.h"

int main(int argc, char** argv) { return veldarin::run_program(argc, argv); }
