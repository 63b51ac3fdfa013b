// The Markdown file road: md4c, the raw-HTML step, the span update and the
// carried-node rewrite of the page writer, on arbitrary manuscripts.

#include <QDomDocument>
#include <QList>

#include "document/paragraphitem.h"
#include "epub/epubmakerthread.h"
#include "fuzzsupport.h"
#include "pages/styleattributereading.h"
#include "reader/markdownreader.h"
#include "reader/rawhtmlsanitizer.h"
#include "workeraccess.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzSupport::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Every run overwrites the same chapter.md in the scratch folder.
    const QString path = FuzzSupport::writeScratchFile(QStringLiteral("chapter.md"), data, size);
    ReadingMarkdownFormat format;
    format.keep_whitespace = true;
    MarkdownReader reader(format);
    reader.setStyleReading(&StyleAttributeReading::read);
    // A manuscript the reader refuses ends the run with no check.
    if (!reader.setContent(path, FuzzSupport::scratchDir()))
        return 0;
    EpubMakerThread worker;
    runOf(worker).item_folder = FuzzSupport::scratchDir() + QStringLiteral("/item");
    while (!reader.atEnd()) {
        QList<ParagraphItem> items;
        reader.readParagraph(items);
        for (const ParagraphItem& item : items) {
            if (item.type != Document::ParagraphItemType::DomNode)
                continue;
            // The bound holds for every tree handed out.
            int depth = 0;
            int deepest = 0;
            QDomNode node = item.dom_node;
            while (!node.isNull()) {
                deepest = qMax(deepest, depth);
                if (!node.firstChild().isNull()) {
                    node = node.firstChild();
                    ++depth;
                    continue;
                }
                // Climbs while the node is the last of its siblings, but never past item.dom_node,
                // so the walk stays inside this item's tree.
                while (!node.isNull() && node != item.dom_node && node.nextSibling().isNull()) {
                    node = node.parentNode();
                    --depth;
                }
                // Back at the root, or at null, the walk ends; otherwise it goes on to the next
                // sibling.
                node = node == item.dom_node || node.isNull() ? QDomNode() : node.nextSibling();
            }
            // The limit is the sanitizer's kMaxDepth plus a margin of 8 levels.
            FUZZ_CHECK(deepest <= RawHtmlSanitizer::kMaxDepth + 8);
            // Runs only after the depth check has passed, with a fixed page path and the
            // manuscript path.
            worker.updateDomNode(item.dom_node, QStringLiteral("/xhtml/p-0001.xhtml"), path);
        }
    }
    return 0;
}
