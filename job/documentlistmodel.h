#ifndef DOCUMENTLISTMODEL_H
#define DOCUMENTLISTMODEL_H

#include <QAbstractListModel>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include "document/document.h"
#include "document/pagesides.h"
#include "job/documentitem.h"

// The book's content list. The graphical front end edits it through roles and
// invokable operations; the command line and the project file fill it with
// append; the conversion run reads it through a const pointer.
class DocumentListModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(bool missingFiles READ missingFiles NOTIFY missingFilesChanged)
    Q_PROPERTY(QString pageProgressionDirection READ pageProgressionDirection WRITE setPageProgressionDirection NOTIFY pageProgressionDirectionChanged)
    Q_PROPERTY(bool allowSpread READ allowSpread WRITE setAllowSpread NOTIFY allowSpreadChanged)
    Q_PROPERTY(bool multiSelecting READ multiSelecting NOTIFY multiSelectingChanged)
    Q_PROPERTY(int currentSelectIndex READ currentSelectIndex WRITE setCurrentSelectIndex NOTIFY currentSelectIndexChanged)
    Q_PROPERTY(int currentSelectContentType READ currentSelectContentType NOTIFY currentSelectContentTypeChanged)
    Q_PROPERTY(int typesSettingPageCount READ typesSettingPageCount NOTIFY typesSettingPageCountChanged)
    Q_PROPERTY(bool containTocPage READ containTocPage WRITE setContainTocPage NOTIFY containTocPageChanged)
    Q_PROPERTY(bool containTextPage READ containTextPage NOTIFY containTextPageChanged)
    Q_PROPERTY(bool containWordPage READ containWordPage NOTIFY containWordPageChanged)
    Q_PROPERTY(bool containMarkdownPage READ containMarkdownPage WRITE setContainMarkdownPage NOTIFY containMarkdownPageChanged)
    Q_PROPERTY(bool containCoverPage READ containCoverPage NOTIFY containCoverPageChanged)
    Q_PROPERTY(bool containUnsupportFiles READ containUnsupportFiles NOTIFY containUnsupportFilesChanged)
    Q_PROPERTY(bool containEmptyHeadingTextFiles READ containEmptyHeadingTextFiles WRITE setContainEmptyHeadingTextFiles NOTIFY containEmptyHeadingTextFilesChanged)

public:
    // An inserted contents or blank page names no file: the list and the
    // project file hold a fixed marker, the interface shows a translated label.
    static QString fixedPageMarker(Document::ContentType type);
    static QString fixedPageLabel(Document::ContentType type);

    enum DocumentListRoles {
        FileNameRole = Qt::UserRole + 1,
        FilePathRole,
        IsCoverRole,
        HeadingLevelRole,
        HeadingTextRole,
        ImageHandlingRole,
        PageNumberRole,
        IsImageRole,
        ExistFileRole,
        PageSpreadRole,
        TypesSettingIndexRole,
        ContentTypeRole,
        SelectedRole,
        FirstPagePositionRole,
        TocLevelRole,
        HasImageMapRole,
        FailedRole,
        // Where each page of the row stands, first page first: a list of
        // {"side", "cell"}; a PDF row has one for each of its pages.
        PagePlacesRole
    };
    Q_ENUM(DocumentListRoles)

    enum SelectMethodType {
        NormalSelect = 0,
        RangeSelect = 1,
        SeparateSelect = 2
    };
    Q_ENUM(SelectMethodType)

    enum SortItemType {
        SortByPath = 0,
        SortByFileName = 1
    };
    Q_ENUM(SortItemType)

    explicit DocumentListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    // For the engine.
    bool append(const DocumentItem& item);
    // The row put last on the side and in the cell the rows before it
    // leave it, as every road that adds a file lays it out; false where
    // append() is.
    bool appendLaidOut(DocumentItem item);
    bool insert(int row, const DocumentItem& item);
    int count() const;
    const DocumentItem& at(int row) const;
    const DocumentItem* getCoverPageItem() const;
    void updateTypesetting();

    Q_INVOKABLE bool appendMultiple(QVariant list);
    Q_INVOKABLE void clear();
    Q_INVOKABLE void move(int from, int to);
    Q_INVOKABLE void remove(int row);
    Q_INVOKABLE void remove();
    Q_INVOKABLE void update(int row, DocumentListModel::DocumentListRoles role, QVariant value);
    Q_INVOKABLE void update(DocumentListModel::DocumentListRoles role, QVariant value);
    Q_INVOKABLE QVariant item(int row, DocumentListModel::DocumentListRoles role) const;
    Q_INVOKABLE bool checkMissingFiles();
    Q_INVOKABLE void insertBlank(int row);
    Q_INVOKABLE void insertToc(int row);
    Q_INVOKABLE void select(int row, DocumentListModel::SelectMethodType method);
    Q_INVOKABLE void toggleSelect(int row);
    Q_INVOKABLE int selectCount() const;
    Q_INVOKABLE void sort(DocumentListModel::SortItemType sortby, Qt::SortOrder order);
    Q_INVOKABLE void sort(DocumentListModel::SortItemType sortby);
    Q_INVOKABLE void appendImageMapItem(int row, QString path, int x, int y, int w, int h);
    Q_INVOKABLE void clearImageMap(int row);
    Q_INVOKABLE int getImageMapCount(int row) const;
    Q_INVOKABLE QString getImageMapByJSON(int row) const;
    Q_INVOKABLE void setImageMapFromJSON(int row, QString json);
    Q_INVOKABLE QString getFileListWithHeadingsSet() const;
    Q_INVOKABLE void clearPageNumber(int row);
    Q_INVOKABLE QString getPageNumberByJSON(int row) const;
    Q_INVOKABLE void setPageNumberFromJSON(int row, QString json);

    // Marks the rows that stopped the last run, and no others. The marks tell
    // of a run, they are no edit of the book.
    void setFailedRows(const QList<int>& rows);

    bool missingFiles() const;
    // The paths of the rows whose file is missing, in list order, as the rows hold them.
    QStringList missingFilePaths() const;
    QString pageProgressionDirection() const;
    void setPageProgressionDirection(const QString& pageProgressionDirection);
    bool allowSpread() const;
    void setAllowSpread(bool allowSpread);
    bool multiSelecting() const;
    int currentSelectIndex() const;
    void setCurrentSelectIndex(int currentSelectIndex);
    int currentSelectContentType() const;
    int typesSettingPageCount() const;
    // The rows the layout has looked at so far, each time it looked: a row
    // added costs a few, whatever the rows before it.
    qint64 layoutWork() const;
    bool containTocPage() const;
    void setContainTocPage(bool containTocPage);
    bool containTextPage() const;
    bool containWordPage() const;
    bool containMarkdownPage() const;
    void setContainMarkdownPage(bool containMarkdownPage);
    bool containCoverPage() const;
    bool containUnsupportFiles() const;
    bool containEmptyHeadingTextFiles() const;
    void setContainEmptyHeadingTextFiles(bool containEmptyHeadingTextFiles);

signals:
    void countChanged();
    void missingFilesChanged(bool missingFiles);
    void pageProgressionDirectionChanged(QString pageProgressionDirection);
    void allowSpreadChanged(bool allowSpread);
    void multiSelectingChanged(bool multiSelecting);
    void currentSelectIndexChanged(int currentSelectIndex);
    void currentSelectContentTypeChanged(int currentSelectContentType);
    void typesSettingPageCountChanged(int typesSettingPageCount);
    void containTocPageChanged(bool containTocPage);
    void containTextPageChanged(bool containTextPage);
    void containWordPageChanged(bool containWordPage);
    void containMarkdownPageChanged(bool containMarkdownPage);
    void containCoverPageChanged(bool containCoverPage);
    void containUnsupportFilesChanged(bool containUnsupportFiles);
    void containEmptyHeadingTextFilesChanged(bool containEmptyHeadingTextFiles);
    void modified(bool modified);

private:
    bool isValidRow(int row) const;
    void emitRowChanged(int row);
    // Page sides: the book's own rule (PageSides), fed each row's pages.
    bool rightToLeft() const;
    // The pages of a PDF, 0 when it cannot be read; read once while the file stays as it was.
    int pdfPageCount(const QString& path) const;
    PageSides::Row sidesRow(const DocumentItem& item) const;
    // Where a row's first page stands if it came last now.
    Document::PageSpreadType getNextPageSpread(const DocumentItem& item, int& types_setting_index) const;
    // Where the row's last page stands, from where its first page stands.
    PageSides::Place lastPageOf(const DocumentItem& item) const;
    // Where each of the row's pages stands, from where its first page stands.
    QVariantList pagePlacesOf(const DocumentItem& item) const;
    // Tells the spreads the rows fill, counted anew or as given.
    void tellPageCount();
    void tellPageCount(int count);
    // Switches flags on for a row that was just added.
    void addContainFlags(const DocumentItem& item);
    // Switches off every flag that no remaining row justifies.
    void refreshContainFlags();
    void updateEmptyHeadingTextFlag();
    void setMissingFiles(bool missingFiles);
    void setMultiSelecting(bool multiSelecting);
    void setContainTextPage(bool containTextPage);
    void setContainWordPage(bool containWordPage);
    void setContainCoverPage(bool containCoverPage);
    void setContainUnsupportFiles(bool containUnsupportFiles);
    // The entry of the lowest page number, or none.
    static const PageNumberItem* firstPageNumber(const DocumentItem& item);

    QList<DocumentItem> m_items;
    DocumentItem m_defaultItem;

    bool m_missingFiles = false;
    QString m_pageProgressionDirection;
    bool m_allowSpread = false;
    bool m_multiSelecting = false;
    int m_currentSelectIndex = -1;
    // The spreads the rows fill, as last told.
    int m_pageCount = 0;
    mutable qint64 m_layoutWork = 0;

    bool m_containTocPage = false;
    bool m_containTextPage = false;
    bool m_containWordPage = false;
    bool m_containMarkdownPage = false;
    bool m_containCoverPage = false;
    bool m_containUnsupportFiles = false;
    bool m_containEmptyHeadingTextFiles = false;

    struct PdfPages {
        qint64 size = -1;
        QDateTime modified;
        int count = 0;
    };
    mutable QHash<QString, PdfPages> m_pdfPages;
};

#endif
