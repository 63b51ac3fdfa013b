/*
 * Each test drives BookConvertInfo mostly through Qt's meta-object system, reading and writing
 * settings by property name so that loops can cover every setting without naming each one.
 * initTestCase points QSettings at a temporary folder and sets the organization and application
 * names, and init empties the BookConvertInfo group before each test, so every test starts with no
 * stored book type. The tests that use the store follow one order: clear or save writes values,
 * and restore reads them back under a group named after the book type's enum key. The size tests
 * pin how pdfImageSize and pdfImageSizeIndex map onto each other.
 */
#include <QtTest>

#include "job/bookconvertinfo.h"

// Book settings: defaults, the four book-type presets, the settings store
// round trip, the validators and the PDF image size presets.
class tst_bookconvertinfo : public QObject
{
    Q_OBJECT

    QTemporaryDir m_config;

    // The four properties that the book-type presets set; preset() matches the spec column to
    // these names by position, so the two lists must keep the same order.
    static QStringList specKeys()
    {
        return { "pageProgressionDirection", "textFlowDirection", "bookLayout", "primaryWritingMode" };
    }

    // Lists the keys stored for one type under BookConvertInfo/<enum key>, for example
    // BookConvertInfo/reflowHorizontal, by turning the enum value into its key name through
    // QMetaEnum.
    static QStringList storedKeys(BookConvertInfo::BookType type)
    {
        QSettings settings;
        settings.beginGroup(QStringLiteral("BookConvertInfo/%1").arg(
                QString::fromLatin1(QMetaEnum::fromType<BookConvertInfo::BookType>().valueToKey(type))));
        return settings.allKeys();
    }

private slots:
    void initTestCase()
    {
        // A settings store of this test alone: never the user's, nor another test's.
        QVERIFY(m_config.isValid());
        // Must run before any QSettings is made, since the settings location is taken from this
        // variable; init checks below that the store really landed under the temporary folder.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
        // A default-constructed QSettings finds its store from these two names, so every QSettings
        // in this test needs them.
        QCoreApplication::setOrganizationName(QStringLiteral("kuvan"));
        QCoreApplication::setApplicationName(QStringLiteral("Tavu"));
    }

    void init()
    {
        QSettings settings;
        // Stops the test wherever the variable is not honoured, before remove() could touch a
        // store outside the temporary folder.
        QVERIFY(settings.fileName().startsWith(m_config.path()));
        // Dropping the whole group leaves every book type unsaved, which
        // restoreNeverSavedGivesPreset relies on.
        settings.remove(QStringLiteral("BookConvertInfo"));
        settings.sync();
    }

    void propertiesInDeclarationOrder()
    {
        BookConvertInfo info;
        const QMetaObject* meta = info.metaObject();
        // The count guards the loops elsewhere that step through the properties: adding or
        // removing a setting changes it.
        QCOMPARE(meta->propertyCount(), 53);  // objectName and the 52 settings
        QCOMPARE(QByteArray(meta->property(0).name()), QByteArrayLiteral("objectName"));
        QCOMPARE(QByteArray(meta->property(1).name()), QByteArrayLiteral("outputFile"));
        // Spot checks at fixed positions keep the declared order in place, from outputFile first
        // to pdfImageSizeIndex last.
        QCOMPARE(QByteArray(meta->property(16).name()), QByteArrayLiteral("identifier"));
        QCOMPARE(QByteArray(meta->property(23).name()), QByteArrayLiteral("useTextFormatFirstLineHeadline"));
        QCOMPARE(QByteArray(meta->property(41).name()), QByteArrayLiteral("useMdFormatPageBreakBeforeH1"));
        QCOMPARE(QByteArray(meta->property(51).name()), QByteArrayLiteral("pdfImageSize"));
        QCOMPARE(QByteArray(meta->property(52).name()), QByteArrayLiteral("pdfImageSizeIndex"));
        // The size must come before its index, so restore sets the size first.
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); i++) {
            const bool notifies = meta->property(i).hasNotifySignal();
            QCOMPARE(notifies, QByteArray(meta->property(i).name()) == "pdfImageSizeIndex");
        }
    }

    // One made without clear() (the book defaults' editor makes one so)
    // holds the tables' values, never values no table has.
    void constructedAsANewBook()
    {
        // A default-constructed object must hold the same value as a cleared one for every
        // property past objectName.
        BookConvertInfo constructed;
        BookConvertInfo cleared;
        cleared.clear();
        const QMetaObject* meta = constructed.metaObject();
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); i++) {
            const QMetaProperty property = meta->property(i);
            // The property name becomes the failure message, so a mismatch names the setting that
            // differs.
            QVERIFY2(property.read(&constructed) == property.read(&cleared), property.name());
        }
        QVERIFY(constructed.allowSpread);
        QVERIFY(constructed.useTextFormatRuby);
        QCOMPARE(constructed.language, QStringLiteral("ja"));
        QCOMPARE(constructed.pdfImageSize, QSize(1360, 1920));
    }

    void valueAfterClear_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("expected");
        const QStringList empty_texts { "outputFile", "title", "titleKana", "creator1", "creator1Kana",
                                        "creator2", "creator2Kana", "publisher", "publisherKana",
                                        "identifier", "userCssPath" };
        for (const QString& name : empty_texts)
            QTest::newRow(qPrintable(name + " empty")) << name << QVariant(QString());
        // Rows with no mark give the defaults that clear() with no type sets.
        QTest::newRow("right to left") << "pageProgressionDirection" << QVariant("right");
        QTest::newRow("flow auto") << "textFlowDirection" << QVariant("auto");
        QTest::newRow("reflowable") << "bookLayout" << QVariant("reflowable");
        QTest::newRow("writing mode") << "primaryWritingMode" << QVariant("horizontal-rl");
        QTest::newRow("spreads allowed") << "allowSpread" << QVariant(true);
        QTest::newRow("Japanese") << "language" << QVariant("ja");
        const QStringList off { "isGenKindleFile", "convertSpace2Enspace", "enableHyperLink",
                                "makeFootnoteForEachFile", "enableUserCss",
                                "useTextFormatEraseConsecutiveBlankLine", "useTextFormatAdvanceMode",
                                "useCustomSizeOfPdfImage" };
        for (const QString& name : off)
            QTest::newRow(qPrintable(name + " off")) << name << QVariant(false);
        const QStringList on { "useTextFormatFirstLineHeadline", "useTextFormatHeadline",
                               "useTextFormatRuby", "useTextFormatRubyParen", "useTextFormatImage",
                               "useTextFormatParagraphAlign", "useTextFormatParagraphIndent",
                               "useTextFormatBorder", "useTextFormatPageBreak",
                               "useTextFormatHorizontalRule", "useTextFormatTcy", "useTextFormatBold",
                               "useTextFormatItalic", "useTextFormatEmMark", "useTextFormatEmMark2",
                               "useTextFormatEmMarkComma", "useMdFormatPageBreakBeforeH1",
                               "useMdFormatConvertCrLf2Br", "useMdFormatRubyDen", "useMdFormatRuby",
                               "useMdFormatRubyParen", "useMdFormatEmMark", "useMdFormatEmMark2",
                               "useMdFormatEmMarkComma", "useMdFormatTcy" };
        for (const QString& name : on)
            QTest::newRow(qPrintable(name + " on")) << name << QVariant(true);
        // 1360 x 1920 is preset index 1, as pdfImageSizePresets confirms, so the size and its
        // index agree after clear().
        QTest::newRow("portrait size preset") << "pdfImageSize" << QVariant(QSize(1360, 1920));
        QTest::newRow("its index") << "pdfImageSizeIndex" << QVariant(1);
    }
    void valueAfterClear()
    {
        QFETCH(QString, property);
        QFETCH(QVariant, expected);
        BookConvertInfo info;
        // The spy shows that clear() sets the size without emitting pdfImageSizeIndexChanged, even
        // though the size it sets is a preset.
        QSignalSpy changed(&info, &BookConvertInfo::pdfImageSizeIndexChanged);
        info.clear();
        QCOMPARE(info.property(qPrintable(property)), expected);
        QCOMPARE(changed.count(), 0);
    }

    void preset_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("spec");
        // Columns follow specKeys(): page progression, text flow, layout, writing mode.
        QTest::newRow("fixed horizontal") << int(BookConvertInfo::fixHorizontal)
                                          << QStringList { "left", "horizontal", "prepaginated", "horizontal-lr" };
        QTest::newRow("fixed vertical") << int(BookConvertInfo::fixVertical)
                                        << QStringList { "right", "vertical", "prepaginated", "horizontal-rl" };
        QTest::newRow("reflowable horizontal") << int(BookConvertInfo::reflowHorizontal)
                                               << QStringList { "left", "horizontal", "reflowable", "horizontal-rl" };
        QTest::newRow("reflowable vertical") << int(BookConvertInfo::reflowVertical)
                                             << QStringList { "right", "vertical", "reflowable", "horizontal-rl" };
        // 9 is not one of the four types, and clear() is expected to treat it as reflowable
        // vertical.
        QTest::newRow("unknown type as reflowable vertical") << 9
                                             << QStringList { "right", "vertical", "reflowable", "horizontal-rl" };
    }
    void preset()
    {
        QFETCH(int, type);
        QFETCH(QStringList, spec);
        BookConvertInfo reference;
        reference.clear();
        BookConvertInfo info;
        // A value set before clear(type) must be reset too, which shows the preset rebuilds every
        // setting and not only the four from the spec.
        info.title = QStringLiteral("left over");
        info.clear(BookConvertInfo::BookType(type));
        const QMetaObject* meta = info.metaObject();
        // Starts at 0 so objectName is compared too; every property outside the spec must equal
        // its value in the plain cleared reference.
        for (int i = 0; i < meta->propertyCount(); i++) {
            const QString name = QString::fromLatin1(meta->property(i).name());
            const int spec_index = specKeys().indexOf(name);
            const QVariant expected = spec_index >= 0 ? QVariant(spec.at(spec_index))
                                                      : meta->property(i).read(&reference);
            QCOMPARE(meta->property(i).read(&info), expected);
        }
    }

    void saveWritesEveryProperty()
    {
        BookConvertInfo info;
        info.clear(BookConvertInfo::reflowHorizontal);
        info.save(BookConvertInfo::reflowHorizontal);
        const QStringList keys = storedKeys(BookConvertInfo::reflowHorizontal);
        // 53 keys means every property, objectName included, is written, even those left at their
        // defaults.
        QCOMPARE(keys.count(), 53);
        QVERIFY(keys.contains(QStringLiteral("objectName")));
        QVERIFY(keys.contains(QStringLiteral("pdfImageSizeIndex")));
        // Saving one type writes nothing into the group of any other type.
        QVERIFY(storedKeys(BookConvertInfo::reflowVertical).isEmpty());
        QSettings settings;
        // The reflowable horizontal preset stores "left", read here by its full key path.
        QCOMPARE(settings.value(QStringLiteral("BookConvertInfo/reflowHorizontal/pageProgressionDirection")).toString(),
                 QStringLiteral("left"));
    }

    void restoreNeverSavedGivesPreset_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("fixed horizontal") << int(BookConvertInfo::fixHorizontal);
        QTest::newRow("fixed vertical") << int(BookConvertInfo::fixVertical);
        QTest::newRow("reflowable horizontal") << int(BookConvertInfo::reflowHorizontal);
        QTest::newRow("reflowable vertical") << int(BookConvertInfo::reflowVertical);
    }
    void restoreNeverSavedGivesPreset()
    {
        QFETCH(int, type);
        BookConvertInfo preset;
        preset.clear(BookConvertInfo::BookType(type));
        BookConvertInfo info;
        info.clear();
        // restore() must overwrite this title with the preset's value, showing that a type never
        // saved gives the whole preset and not a mix.
        info.title = QStringLiteral("not a preset value");
        info.restore(BookConvertInfo::BookType(type));
        QVERIFY(info == preset);
    }

    void saveRestoreRoundTrip_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QSize>("size");
        // Three rows use preset sizes and one a custom size that maps to index 6, so both paths
        // through restoring the size are exercised.
        QTest::newRow("fixed horizontal, landscape preset") << int(BookConvertInfo::fixHorizontal) << QSize(1920, 1360);
        QTest::newRow("fixed vertical, custom size") << int(BookConvertInfo::fixVertical) << QSize(1200, 1700);
        QTest::newRow("reflowable horizontal, smallest preset") << int(BookConvertInfo::reflowHorizontal) << QSize(910, 1280);
        QTest::newRow("reflowable vertical, largest preset") << int(BookConvertInfo::reflowVertical) << QSize(2560, 1815);
    }
    void saveRestoreRoundTrip()
    {
        QFETCH(int, type);
        QFETCH(QSize, size);
        const auto book_type = BookConvertInfo::BookType(type);
        BookConvertInfo saved;
        saved.clear(book_type);
        saved.title = QString::fromUtf8("吾輩は猫である");
        saved.creator1 = QStringLiteral("Natsume");
        saved.language = QStringLiteral("en");
        saved.allowSpread = false;
        saved.useTextFormatRuby = false;
        saved.useTextFormatAdvanceMode = true;
        saved.useMdFormatTcy = false;
        saved.useCustomSizeOfPdfImage = true;
        saved.pdfImageSize = size;
        // vertical-lr is in no preset, so restoring it proves the stored value wins over the
        // preset.
        saved.primaryWritingMode = QStringLiteral("vertical-lr");
        saved.save(book_type);

        BookConvertInfo restored;
        restored.clear();
        restored.restore(book_type);
        // Equality covers every property; the checks that follow name a few so that a failure
        // shows which value was lost.
        QVERIFY(restored == saved);
        QCOMPARE(restored.pdfImageSize, size);
        QCOMPARE(restored.title, saved.title);
        QVERIFY(!restored.useTextFormatRuby);
        QVERIFY(restored.useTextFormatAdvanceMode);

        // The other types keep their presets.
        BookConvertInfo other;
        // Picks the next type value and wraps the last to the first, for example 3 + 1 gives 0, so
        // this is always a type that was not saved.
        const auto other_type = BookConvertInfo::BookType((type + 1) % 4);
        // other is restored without clear(), so any value left over from construction must also
        // give way to the preset.
        other.restore(other_type);
        BookConvertInfo preset;
        preset.clear(other_type);
        QVERIFY(other == preset);
    }

    void restoreKeepsPresetForMissingKeys()
    {
        QSettings settings;
        // Only the title is stored, so restore must take every other value from the fixed vertical
        // preset.
        settings.setValue(QStringLiteral("BookConvertInfo/fixVertical/title"), QStringLiteral("stored"));
        settings.sync();
        BookConvertInfo info;
        info.restore(BookConvertInfo::fixVertical);
        QCOMPARE(info.title, QStringLiteral("stored"));
        // prepaginated comes from the fixed vertical preset, and the default size stays because no
        // size key was stored.
        QCOMPARE(info.bookLayout, QStringLiteral("prepaginated"));
        QCOMPARE(info.pdfImageSize, QSize(1360, 1920));
    }

    void equality_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("value");
        // objectName takes part in ==, so renaming alone makes two objects unequal.
        QTest::newRow("object name counts") << "objectName" << QVariant("renamed");
        QTest::newRow("a text") << "publisherKana" << QVariant("kana");
        QTest::newRow("a switch") << "useMdFormatRubyDen" << QVariant(false);
        QTest::newRow("the size") << "pdfImageSize" << QVariant(QSize(1000, 1000));
    }
    void equality()
    {
        QFETCH(QString, property);
        QFETCH(QVariant, value);
        BookConvertInfo a;
        BookConvertInfo b;
        a.clear();
        b.clear();
        QVERIFY(a == b);
        // setProperty returns true only for a declared property, so a misspelled name in a row
        // fails here instead of adding a dynamic property.
        QVERIFY(b.setProperty(qPrintable(property), value));
        QVERIFY(!(a == b));
    }

    void validators_data()
    {
        QTest::addColumn<QString>("validator");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("valid");
        QTest::newRow("direction left") << "direction" << "left" << true;
        QTest::newRow("direction right") << "direction" << "right" << true;
        // Matching is exact and case-sensitive; a capital letter or a trailing blank makes the
        // value invalid.
        QTest::newRow("direction capitalised") << "direction" << "Right" << false;
        QTest::newRow("direction empty") << "direction" << "" << false;
        QTest::newRow("flow auto") << "flow" << "auto" << true;
        QTest::newRow("flow vertical") << "flow" << "vertical" << true;
        QTest::newRow("flow horizontal") << "flow" << "horizontal" << true;
        QTest::newRow("flow with blank") << "flow" << "vertical " << false;
        QTest::newRow("layout reflowable") << "layout" << "reflowable" << true;
        QTest::newRow("layout prepaginated") << "layout" << "prepaginated" << true;
        // The preset's keyword is prepaginated; "fixed" is only the word the type names use.
        QTest::newRow("layout fixed is no keyword") << "layout" << "fixed" << false;
        QTest::newRow("writing horizontal-rl") << "writing" << "horizontal-rl" << true;
        QTest::newRow("writing horizontal-lr") << "writing" << "horizontal-lr" << true;
        QTest::newRow("writing vertical-rl") << "writing" << "vertical-rl" << true;
        QTest::newRow("writing vertical-lr") << "writing" << "vertical-lr" << true;
        QTest::newRow("writing with underscore") << "writing" << "vertical_rl" << false;
        QTest::newRow("language ja") << "language" << "ja" << true;
        // zu is in the list of accepted language codes and xx is not.
        QTest::newRow("language zu") << "language" << "zu" << true;
        QTest::newRow("language empty") << "language" << "" << false;
        QTest::newRow("language not in list") << "language" << "xx" << false;
        QTest::newRow("language capitalised") << "language" << "EN" << false;
    }
    void validators()
    {
        QFETCH(QString, validator);
        QFETCH(QString, value);
        QFETCH(bool, valid);
        bool result = false;
        if (validator == "direction")
            result = BookConvertInfo::validPageProgressionDirection(value);
        else if (validator == "flow")
            result = BookConvertInfo::validTextFlowDirection(value);
        else if (validator == "layout")
            result = BookConvertInfo::validBookLayout(value);
        else if (validator == "writing")
            result = BookConvertInfo::validPrimaryWritingMode(value);
        else if (validator == "language")
            result = BookConvertInfo::validLanguage(value);
        else
            QFAIL("unknown validator");
        QCOMPARE(result, valid);
    }

    void pdfImageSizeRule_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("valid");
        // The rows pin the rule: the long side from 1000 to 10000 and the short side at least 625,
        // in either orientation. For example 624 x 1000 fails on the short side and 700 x 999 on
        // the long side.
        QTest::newRow("narrowest portrait") << QSize(625, 1000) << true;
        QTest::newRow("narrowest landscape") << QSize(1000, 625) << true;
        QTest::newRow("portrait too narrow") << QSize(624, 1000) << false;
        QTest::newRow("landscape too low") << QSize(1000, 624) << false;
        QTest::newRow("square too small") << QSize(999, 999) << false;
        QTest::newRow("square smallest") << QSize(1000, 1000) << true;
        QTest::newRow("square largest") << QSize(10000, 10000) << true;
        QTest::newRow("too long") << QSize(10001, 5000) << false;
        QTest::newRow("long side too short") << QSize(700, 999) << false;
        // Negative and zero sizes fail like any size below the limits.
        QTest::newRow("invalid size") << QSize(-1, -1) << false;
        QTest::newRow("empty size") << QSize(0, 0) << false;
    }
    void pdfImageSizeRule()
    {
        QFETCH(QSize, size);
        QFETCH(bool, valid);
        QCOMPARE(BookConvertInfo::validPdfImageSize(size), valid);
    }

    void pdfImageSizePresets_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QSize>("size");
        QTest::newRow("0 small portrait") << 0 << QSize(910, 1280);
        QTest::newRow("1 portrait") << 1 << QSize(1360, 1920);
        QTest::newRow("2 large portrait") << 2 << QSize(1815, 2560);
        QTest::newRow("3 small landscape") << 3 << QSize(1280, 910);
        QTest::newRow("4 landscape") << 4 << QSize(1920, 1360);
        QTest::newRow("5 large landscape") << 5 << QSize(2560, 1815);
    }
    void pdfImageSizePresets()
    {
        QFETCH(int, index);
        QFETCH(QSize, size);
        // The table must map both ways, from index to size and from size back to the same index.
        QCOMPARE(BookConvertInfo::pdfImageIndex2Size(index), size);
        QCOMPARE(BookConvertInfo::pdfImageSize2Index(size), index);
        // Every preset size must also pass the size rule.
        QVERIFY(BookConvertInfo::validPdfImageSize(size));
    }

    void pdfImageSizeOutsidePresets_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QSize>("size");
        // Index 6 is the value given to any size that is no preset; 1361 x 1920 misses preset 1 by
        // one pixel, so only an exact match finds a preset.
        QTest::newRow("index 6 has no size") << 6 << QSize(1361, 1920);
        QTest::newRow("negative index") << -1 << QSize(1920, 1920);
        // An index outside 0 to 5 gives the invalid size -1 x -1.
        QTest::newRow("large index") << 100 << QSize(-1, -1);
    }
    void pdfImageSizeOutsidePresets()
    {
        QFETCH(int, index);
        QFETCH(QSize, size);
        QCOMPARE(BookConvertInfo::pdfImageIndex2Size(index), QSize(-1, -1));
        QCOMPARE(BookConvertInfo::pdfImageSize2Index(size), 6);
    }

    void setPdfImageSizeIndex_data()
    {
        QTest::addColumn<QSize>("start");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QSize>("size");
        // setPdfImageSizeIndex returns true and notifies once only when it sets a new size; the
        // same preset, index 6 or a negative index leaves the size as it was.
        QTest::newRow("other preset") << QSize(1360, 1920) << 4 << true << QSize(1920, 1360);
        QTest::newRow("from a custom size") << QSize(1200, 1600) << 0 << true << QSize(910, 1280);
        QTest::newRow("same preset") << QSize(1360, 1920) << 1 << false << QSize(1360, 1920);
        QTest::newRow("index of no preset") << QSize(1360, 1920) << 6 << false << QSize(1360, 1920);
        QTest::newRow("negative index") << QSize(1360, 1920) << -1 << false << QSize(1360, 1920);
        // Index 6 keeps a custom size, which lets restore set the index after the size without
        // losing that size.
        QTest::newRow("custom size kept on index 6") << QSize(1200, 1600) << 6 << false << QSize(1200, 1600);
    }
    void setPdfImageSizeIndex()
    {
        QFETCH(QSize, start);
        QFETCH(int, index);
        QFETCH(bool, changed);
        QFETCH(QSize, size);
        BookConvertInfo info;
        info.clear();
        info.pdfImageSize = start;
        QSignalSpy spy(&info, &BookConvertInfo::pdfImageSizeIndexChanged);
        QCOMPARE(info.setPdfImageSizeIndex(index), changed);
        QCOMPARE(spy.count(), changed ? 1 : 0);
        QCOMPARE(info.pdfImageSize, size);
        // The property system goes through the same accessor.
        info.pdfImageSize = start;
        // Writing through the property system must give the same size as the direct call.
        info.setProperty("pdfImageSizeIndex", index);
        QCOMPARE(info.pdfImageSize, size);
        // The index read back is derived from the current size, so it reports 6 for a custom size.
        QCOMPARE(info.property("pdfImageSizeIndex").toInt(), BookConvertInfo::pdfImageSize2Index(size));
    }

    void setPdfImageSize_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("stored");
        QTest::newRow("valid custom size") << QSize(1200, 1600) << true;
        // Setting the size it already has still emits the signal once.
        QTest::newRow("same size still notifies") << QSize(1360, 1920) << true;
        // A size failing validPdfImageSize is dropped without a signal, leaving the cleared
        // default of 1360 x 1920.
        QTest::newRow("too small ignored") << QSize(600, 900) << false;
        QTest::newRow("invalid ignored") << QSize(-1, -1) << false;
    }
    void setPdfImageSize()
    {
        QFETCH(QSize, size);
        QFETCH(bool, stored);
        BookConvertInfo info;
        info.clear();
        QSignalSpy spy(&info, &BookConvertInfo::pdfImageSizeIndexChanged);
        info.setPdfImageSize(size);
        QCOMPARE(info.pdfImageSize, stored ? size : QSize(1360, 1920));
        QCOMPARE(spy.count(), stored ? 1 : 0);
    }
};

// Runs without a GUI, and QSettings only needs the application object this sets up.
QTEST_GUILESS_MAIN(tst_bookconvertinfo)
#include "tst_bookconvertinfo.moc"
