#ifndef EPUBMAKERTHREAD_H
#define EPUBMAKERTHREAD_H

// SKELETON: the run-driver helper fills in the records, members and the run
// driver's operations; each other concern adds its declarations only inside its
// own marked section below.

#include <QObject>

#include "document/document.h"

class EpubMakerThread : public QObject
{
    Q_OBJECT
public:
    // ==== run driver: records, setters, counters, makeStart (epub/epubmakerthread.cpp) ====

    // ==== page skeleton, page writer, style classes (pages/epubmakerthread_page.cpp) ====

    // ==== package document (epub/epubmakerthread_package.cpp) ====

    // ==== navigation document and contents page (epub/epubmakerthread_navigation.cpp) ====

    // ==== container and outside checkers (epub/epubmakerthread_container.cpp) ====

    // ==== image, blank, cover and PDF pages (pages/epubmakerthread_image.cpp) ====

    // ==== text pages (pages/epubmakerthread_text.cpp) and text item writers (pages/epubmakerthread_textitem.cpp) ====

    // ==== footnote page and carried-node rewrite (pages/epubmakerthread_footnote.cpp) ====

    // ==== link pass (epub/epubmakerthread_link.cpp) ====

};

#endif
