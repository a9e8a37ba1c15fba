#include "showtext.h"

#include <sysexits.h>

#include <iostream>

#include "outputwriter.h"

int ShowText(const char* program, const std::string& text) {
    try {
        OutputWriter({"-"}).WriteWhole({text});
    } catch (const OutputWriter::Error& error) {
        std::cerr << program << ": " << error.what() << '\n';
        return EX_IOERR;
    }
    return 0;
}
