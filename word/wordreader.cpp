#include "wordreader.h"

#include <QFileInfo>

WordReader::WordReader(const QString& seven_zip_path, QObject* parent)
    : DocumentReader(parent), m_seven_zip_path(seven_zip_path)
{
}

WordReader::~WordReader() = default;

bool WordReader::isSupport(const QString& path)
{
    const QString suffix = QFileInfo(path.toLower()).suffix();
    return suffix == QLatin1String("docx") || suffix == QLatin1String("docm");
}

bool WordReader::setContent(const QString& path, const QString& work_folder)
{
    Q_UNUSED(path)
    Q_UNUSED(work_folder)
    emit messageReported(Document::ReportLevel::Error,
                         tr("Word documents are not supported by this build."));
    return false;
}

bool WordReader::hasFormat()
{
    return true;
}

Document::TextFlowDirection WordReader::currentTextFlowDirection()
{
    return Document::TextFlowDirection::Horizontal;
}

int WordReader::maxTocOutlineLevel()
{
    return 999;
}

void WordReader::readParagraph(QList<ParagraphItem>& list)
{
    list.clear();
}

bool WordReader::atEnd()
{
    return true;
}

QList<QList<ParagraphItem>> WordReader::getNoteParagraphList(const QString& note_key) const
{
    Q_UNUSED(note_key)
    return {};
}
