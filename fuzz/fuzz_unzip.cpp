// The unpacker on arbitrary archive bytes: it may fail, but it writes
// nothing outside its destination folder and never crashes.
#include <algorithm>

#include "download/PrivateFileUtil.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    swfuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const swfuzz::Scratch& scratch = swfuzz::Scratch::instance();
    scratch.clear();
    if (!scratch.write("in.zip", data, size)) swfuzz::fail("cannot write the input");
    const std::string destination = scratch.file("out") + "/";
    PrivateFileUtil::unzipFileToDir(scratch.file("in.zip").c_str(), destination.c_str(), false);

    // Beside the destination there must be nothing but the archive itself.
    for (const std::string& name : scratch.entries()) {
        if (name != "in.zip" && name != "out") swfuzz::fail("an entry was written outside the destination");
    }
    PrivateFileUtil::removeDir(destination.c_str());
    return 0;
}
