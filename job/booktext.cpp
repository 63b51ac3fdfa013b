/*
 * Builds the table of a book's text settings and derives two values from each entry. Each row
 * gives the member's name and pointer, its fallback, the EpubMaker setter, how the project files
 * carry it, its keys and its command-line option. all() builds the vector once, and find() looks
 * up an entry by member pointer. maxBytes() and fallbackText() derive a length limit and a default
 * string from a row.
 */
#include "booktext.h"

#include "job/epubmaker.h"
#include "job/textlimit.h"

namespace {

// The property name and the member always name the same thing.
#define TEXT(member) #member, &BookConvertInfo::member

std::vector<BookText> makeTable()
{
    using Form = BookText::Form;
    using M = EpubMaker;
    // textFlowDirection is the only entry with an older project key, and its INI key keeps that
    // older spelling. userCssPath is the only entry without a command-line option. Only
    // outputFile, userCssPath and language use a form other than Plain. Only the four layout texts
    // and language have a non-empty fallback.
    return {
        {TEXT(outputFile), "", &M::setOutputFile, Form::OutputPath, "making.epubPath", nullptr, "OUTPUTFILE",
         "output"},
        {TEXT(pageProgressionDirection), "right", &M::setPageProgressionDirection, Form::Plain,
         "spec.pageProgressionDirection", nullptr, "PAGEPROGRESSIONDIRECTION", "page-direction"},
        {TEXT(textFlowDirection), "auto", &M::setTextFlowDirection, Form::Plain, "spec.textFlowDirection",
         "spec.charactorLayoutDirection", "CHARACTORLAYOUTDIRECTION", "char-direction"},
        {TEXT(bookLayout), "reflowable", &M::setBookLayout, Form::Plain, "spec.layout", nullptr, "BOOKLAYOUT",
         "book-layout"},
        {TEXT(primaryWritingMode), "horizontal-rl", &M::setPrimaryWritingMode, Form::Plain,
         "spec.primaryWritingMode", nullptr, "PRIMARYWRITINGMODE", "writing-mode"},
        {TEXT(title), "", &M::setTitle, Form::Plain, "info.title", nullptr, "TITLE", "title"},
        {TEXT(titleKana), "", &M::setTitleKana, Form::Plain, "info.titleKana", nullptr, "TITLEKANA", "title-kana"},
        {TEXT(creator1), "", &M::setCreator1, Form::Plain, "info.creator1", nullptr, "CREATOR1", "creator1"},
        {TEXT(creator1Kana), "", &M::setCreator1Kana, Form::Plain, "info.creator1Kana", nullptr, "CREATOR1KANA",
         "creator1-kana"},
        {TEXT(creator2), "", &M::setCreator2, Form::Plain, "info.creator2", nullptr, "CREATOR2", "creator2"},
        {TEXT(creator2Kana), "", &M::setCreator2Kana, Form::Plain, "info.creator2Kana", nullptr, "CREATOR2KANA",
         "creator2-kana"},
        {TEXT(publisher), "", &M::setPublisher, Form::Plain, "info.publisher", nullptr, "PUBLISHER", "publisher"},
        {TEXT(publisherKana), "", &M::setPublisherKana, Form::Plain, "info.publisherKana", nullptr,
         "PUBLISHERKANA", "publisher-kana"},
        {TEXT(language), "ja", &M::setLanguage, Form::Language, "info.language", nullptr, "LANGUAGE", "language"},
        {TEXT(identifier), "", &M::setIdentifier, Form::Plain, "info.identifier", nullptr, "IDENTIFIER", "code"},
        {TEXT(userCssPath), "", &M::setUserCssPath, Form::StylePath, "making.userCss.path", nullptr,
         "USER_CSS_PATH", nullptr},
    };
}

#undef TEXT

}

const std::vector<BookText>& BookText::all()
{
    // Built on first use, so that no static object depends on the order of initialisation.
    static const std::vector<BookText> table = makeTable();
    return table;
}

const BookText* BookText::find(QString BookConvertInfo::*member)
{
    for (const BookText& entry : all()) {
        if (entry.member == member)
            return &entry;
    }
    return nullptr;
}

// Only the two path forms get the path limit. outputFile and userCssPath take
// TextLimit::maxPathBytes, while title or language take maxTextBytes.
int BookText::maxBytes() const
{
    return form == Form::OutputPath || form == Form::StylePath ? TextLimit::maxPathBytes : TextLimit::maxTextBytes;
}

QString BookText::fallbackText() const
{
    // Tests the first character, so fallback must not be null. An empty fallback, such as title's,
    // gives a null QString; "ja" gives "ja".
    return *fallback ? QString::fromLatin1(fallback) : QString();
}
