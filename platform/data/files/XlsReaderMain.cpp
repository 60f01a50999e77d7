// The child process that reads .xls files for the program (XlsReaderProcess.h).
#include "platform/data/files/XlsReaderProcess.h"

int main(int argc, char** argv) { return fl::XlsReaderProcess::childMain(argc, argv); }
