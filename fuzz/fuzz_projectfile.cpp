// EpubMaker::load on arbitrary project files (the JSON form, and through
// its fallback the older INI form). A project that loads must save and load
// again with the same contents list.

#include <QFile>

#include "fuzzsupport.h"
#include "job/documentlistmodel.h"
#include "job/epubmaker.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzSupport::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = FuzzSupport::writeScratchFile(QStringLiteral("book.tavu"), data, size);
    DocumentListModel model;
    EpubMaker maker(false);
    maker.setModel(&model);
    if (!maker.load(path))
        return 0;

    const QString copy = FuzzSupport::scratchDir() + QStringLiteral("/copy.tavu");
    QFile::remove(copy);
    FUZZ_CHECK(maker.save(copy));
    DocumentListModel reloaded_model;
    EpubMaker reloaded(false);
    reloaded.setModel(&reloaded_model);
    FUZZ_CHECK(reloaded.load(copy));
    FUZZ_CHECK(reloaded_model.rowCount() == model.rowCount());
    FUZZ_CHECK(reloaded.title() == maker.title());
    FUZZ_CHECK(reloaded.identifier() == maker.identifier());
    return 0;
}
