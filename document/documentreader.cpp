#include "documentreader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipfileinfo.h>

DocumentReader::DocumentReader(QObject* parent)
    : QObject(parent)
{
}

DocumentReader::~DocumentReader() = default;

Document::TextFlowDirection DocumentReader::currentTextFlowDirection()
{
    return Document::TextFlowDirection::Horizontal;
}

int DocumentReader::maxTocOutlineLevel()
{
    return 999;
}

QList<QList<ParagraphItem>> DocumentReader::getNoteParagraphList(const QString& note_key) const
{
    Q_UNUSED(note_key)
    return {};
}

namespace {

// An entry name that could write outside the target folder whatever the
// folder is: absolute, with a drive letter, or climbing with "..".
bool isUnsafeEntryName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')))
        return true;
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    if (drive.match(name).hasMatch())
        return true;
    const QStringList parts = name.split(QLatin1Char('/'));
    for (const QString& part : parts) {
        if (part == QLatin1String(".."))
            return true;
    }
    return false;
}

bool isSymlinkEntry(const QuaZipFileInfo64& info)
{
    // Unix mode bits live in the high half of the external attributes.
    const quint32 mode = info.externalAttr >> 16;
    return info.isSymbolicLink() || (mode & 0170000) == 0120000;
}

bool isInside(const QString& path, const QString& root)
{
    return path.startsWith(root + QLatin1Char('/'));
}

}

bool DocumentReader::extractZip(const QString& archive_path, const QString& target_folder,
                                qint64 max_unpacked_size, int max_entry_count)
{
    if (!QFileInfo(archive_path).isFile())
        return false;
    QuaZip zip(archive_path);
    if (!zip.open(QuaZip::mdUnzip))
        return false;

    // Refuse a bomb before writing anything: the declared sizes must fit, and
    // the bytes really written are counted again below since they can lie.
    const int entry_count = zip.getEntriesCount();
    if (entry_count < 0 || entry_count > max_entry_count)
        return false;
    qint64 declared = 0;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFileInfo64 info;
        if (!zip.getCurrentFileInfo(&info))
            return false;
        if (info.uncompressedSize > quint64(max_unpacked_size))
            return false;
        declared += qint64(info.uncompressedSize);
        if (declared > max_unpacked_size)
            return false;
    }

    if (!QDir().mkpath(target_folder))
        return false;
    const QString root = QFileInfo(target_folder).canonicalFilePath();
    if (root.isEmpty())
        return false;

    bool result = true;
    qint64 written = 0;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFileInfo64 info;
        if (!zip.getCurrentFileInfo(&info)) {
            result = false;
            continue;
        }
        const QString name = QString(info.name).replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (isUnsafeEntryName(name) || isSymlinkEntry(info)) {
            result = false;
            continue;
        }
        const QString out_path = QDir::cleanPath(root + QLatin1Char('/') + name);
        if (!isInside(out_path, root)) {
            result = false;
            continue;
        }
        if (name.endsWith(QLatin1Char('/'))) {
            if (!QDir().mkpath(out_path))
                result = false;
            continue;
        }
        const QString out_folder = QFileInfo(out_path).absolutePath();
        if (!QDir().mkpath(out_folder)) {
            result = false;
            continue;
        }
        // A symlink already in the folder must not lead the entry elsewhere.
        const QString real_folder = QFileInfo(out_folder).canonicalFilePath();
        if (real_folder != root && !isInside(real_folder, root)) {
            result = false;
            continue;
        }
        if (QFileInfo(out_path).isSymLink()) {
            result = false;
            continue;
        }

        QuaZipFile in(&zip);
        if (!in.open(QIODevice::ReadOnly)) {
            result = false;
            continue;
        }
        QFile out(out_path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            in.close();
            result = false;
            continue;
        }
        bool ok = true;
        char buffer[64 * 1024];
        for (;;) {
            const qint64 n = in.read(buffer, sizeof(buffer));
            if (n < 0) {
                ok = false;
                break;
            }
            if (n == 0)
                break;
            written += n;
            if (written > max_unpacked_size) {
                out.close();
                out.remove();
                in.close();
                return false;
            }
            if (out.write(buffer, n) != n) {
                ok = false;
                break;
            }
        }
        out.close();
        in.close();
        // A bad checksum shows only once the entry is closed.
        if (!ok || in.getZipError() != UNZ_OK) {
            out.remove();
            result = false;
        }
    }
    if (zip.getZipError() != UNZ_OK)
        result = false;
    zip.close();
    return result;
}

void DocumentReader::MergetParagraphProperty(ParagraphProperty& dst, const ParagraphProperty& src) const
{
    if (!src.style_id.isEmpty())
        dst.style_id = src.style_id;
    if (src.outline_level_set) {
        dst.outline_level = src.outline_level;
        dst.outline_level_set = true;
    }
    if (src.page_break_before.is_set)
        dst.page_break_before = src.page_break_before;
    if (src.page_break_after.is_set)
        dst.page_break_after = src.page_break_after;
    if (src.hidden.is_set)
        dst.hidden = src.hidden;
    if (src.background_color.isValid())
        dst.background_color = src.background_color;
    if (src.tcy.is_set)
        dst.tcy = src.tcy;
    if (src.alignment != Document::AlignmentType::None)
        dst.alignment = src.alignment;
    if (src.vertical_alignment != Document::VerticalAlignmentType::None)
        dst.vertical_alignment = src.vertical_alignment;
    if (src.table_look.is_set)
        dst.table_look = src.table_look;
    if (src.table_width >= 0)
        dst.table_width = src.table_width;
    if (src.section_break.is_set)
        dst.section_break = src.section_break;
    if (src.color.isValid())
        dst.color = src.color;
    if (src.font_size_set) {
        dst.font_size = src.font_size;
        dst.font_size_set = true;
    }
    if (src.font_size_percent_set) {
        dst.font_size_percent = src.font_size_percent;
        dst.font_size_percent_set = true;
    }
    if (!src.font_name.isNull())
        dst.font_name = src.font_name;
    if (src.bold.is_set)
        dst.bold = src.bold;
    if (src.underline.is_set)
        dst.underline = src.underline;
    if (src.italic.is_set)
        dst.italic = src.italic;
    if (src.strike.is_set)
        dst.strike = src.strike;
    if (src.double_strike.is_set)
        dst.double_strike = src.double_strike;
    // None means "not given" here as for the other enumerations; taking it
    // would wipe an emphasis inherited from a style.
    if (src.emphasis_mark != Document::EmphasisMarkType::None)
        dst.emphasis_mark = src.emphasis_mark;
    if (src.vertical_position != Document::VerticalAlignmentType::None)
        dst.vertical_position = src.vertical_position;
    if (src.border_top.border_style.is_set)
        dst.border_top = src.border_top;
    if (src.border_left.border_style.is_set)
        dst.border_left = src.border_left;
    if (src.border_bottom.border_style.is_set)
        dst.border_bottom = src.border_bottom;
    if (src.border_right.border_style.is_set)
        dst.border_right = src.border_right;
    if (src.border_inside_h.border_style.is_set)
        dst.border_inside_h = src.border_inside_h;
    if (src.border_inside_v.border_style.is_set)
        dst.border_inside_v = src.border_inside_v;
    if (src.indent.is_set)
        dst.indent = src.indent;
    if (src.numbering.enabled)
        dst.numbering = src.numbering;
    if (src.spacing.after_set) {
        dst.spacing.after = src.spacing.after;
        dst.spacing.after_set = true;
    }
    if (src.spacing.after_lines_set) {
        dst.spacing.after_lines = src.spacing.after_lines;
        dst.spacing.after_lines_set = true;
    }
    if (src.spacing.before_set) {
        dst.spacing.before = src.spacing.before;
        dst.spacing.before_set = true;
    }
    if (src.spacing.before_lines_set) {
        dst.spacing.before_lines = src.spacing.before_lines;
        dst.spacing.before_lines_set = true;
    }
}

void DocumentReader::MergetParagraphProperty2(ParagraphProperty& dst, const ParagraphProperty& src) const
{
    if (dst.style_id.isEmpty() && !src.style_id.isEmpty())
        dst.style_id = src.style_id;
    if (!dst.outline_level_set && src.outline_level_set) {
        dst.outline_level = src.outline_level;
        dst.outline_level_set = true;
    }
    if (!dst.page_break_before.is_set && src.page_break_before.is_set)
        dst.page_break_before = src.page_break_before;
    if (!dst.page_break_after.is_set && src.page_break_after.is_set)
        dst.page_break_after = src.page_break_after;
    if (!dst.hidden.is_set && src.hidden.is_set)
        dst.hidden = src.hidden;
    if (!dst.background_color.isValid() && src.background_color.isValid())
        dst.background_color = src.background_color;
    if (!dst.tcy.is_set && src.tcy.is_set)
        dst.tcy = src.tcy;
    if (dst.alignment == Document::AlignmentType::None)
        dst.alignment = src.alignment;
    if (dst.vertical_alignment == Document::VerticalAlignmentType::None)
        dst.vertical_alignment = src.vertical_alignment;
    if (!dst.table_look.is_set && src.table_look.is_set)
        dst.table_look = src.table_look;
    if (!dst.section_break.is_set && src.section_break.is_set)
        dst.section_break = src.section_break;
    if (!dst.color.isValid() && src.color.isValid())
        dst.color = src.color;
    if (!dst.font_size_set && src.font_size_set) {
        dst.font_size = src.font_size;
        dst.font_size_set = true;
    }
    if (!dst.font_size_percent_set && src.font_size_percent_set) {
        dst.font_size_percent = src.font_size_percent;
        dst.font_size_percent_set = true;
    }
    if (dst.font_name.isNull() && !src.font_name.isNull())
        dst.font_name = src.font_name;
    if (!dst.bold.is_set && src.bold.is_set)
        dst.bold = src.bold;
    if (!dst.underline.is_set && src.underline.is_set)
        dst.underline = src.underline;
    if (!dst.italic.is_set && src.italic.is_set)
        dst.italic = src.italic;
    if (dst.emphasis_mark == Document::EmphasisMarkType::None)
        dst.emphasis_mark = src.emphasis_mark;
    if (dst.vertical_position == Document::VerticalAlignmentType::None)
        dst.vertical_position = src.vertical_position;
    if (!dst.border_top.border_style.is_set && src.border_top.border_style.is_set)
        dst.border_top = src.border_top;
    if (!dst.border_left.border_style.is_set && src.border_left.border_style.is_set)
        dst.border_left = src.border_left;
    if (!dst.border_bottom.border_style.is_set && src.border_bottom.border_style.is_set)
        dst.border_bottom = src.border_bottom;
    if (!dst.border_right.border_style.is_set && src.border_right.border_style.is_set)
        dst.border_right = src.border_right;
    if (!dst.border_inside_h.border_style.is_set && src.border_inside_h.border_style.is_set)
        dst.border_inside_h = src.border_inside_h;
    if (!dst.border_inside_v.border_style.is_set && src.border_inside_v.border_style.is_set)
        dst.border_inside_v = src.border_inside_v;
    if (!dst.indent.is_set && src.indent.is_set)
        dst.indent = src.indent;
    if (!dst.numbering.enabled && src.numbering.enabled)
        dst.numbering = src.numbering;
    if (!dst.spacing.after_set && src.spacing.after_set) {
        dst.spacing.after = src.spacing.after;
        dst.spacing.after_set = true;
    }
    if (!dst.spacing.after_lines_set && src.spacing.after_lines_set) {
        dst.spacing.after_lines = src.spacing.after_lines;
        dst.spacing.after_lines_set = true;
    }
    if (!dst.spacing.before_set && src.spacing.before_set) {
        dst.spacing.before = src.spacing.before;
        dst.spacing.before_set = true;
    }
    if (!dst.spacing.before_lines_set && src.spacing.before_lines_set) {
        dst.spacing.before_lines = src.spacing.before_lines;
        dst.spacing.before_lines_set = true;
    }
}
