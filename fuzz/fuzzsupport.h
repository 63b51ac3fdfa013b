#ifndef FUZZSUPPORT_H
#define FUZZSUPPORT_H

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// What every fuzz target shares: a Qt application object, silenced Qt
// messages, a private scratch folder and a check that turns a broken
// promise into a crash libFuzzer keeps.
namespace FuzzSupport {

// Call once from LLVMFuzzerInitialize.
void initialize(int* argc, char*** argv);

// A folder of this process only, removed at exit.
QString scratchDir();

// Writes data to name inside the scratch folder and returns the full path.
QString writeScratchFile(const QString& name, const uint8_t* data, size_t size);

[[noreturn]] void fail(const char* what, const char* file, int line);

}

#define FUZZ_CHECK(condition)                                                  \
    do {                                                                       \
        if (!(condition))                                                      \
            FuzzSupport::fail(#condition, __FILE__, __LINE__);                 \
    } while (0)

#endif // FUZZSUPPORT_H
