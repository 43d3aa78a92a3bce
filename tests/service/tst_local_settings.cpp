// The settings file "TMDS.info" as the data module reads and writes it.

#include "service_test_helpers.h"

#include "api_fixture.h"
#include "platform/dialogs.h"
#include "platform/ini_file.h"
#include "platform/password_protector.h"
#include "platform/rest_client.h"
#include "tdc_build_config.h"
#include "tls_test_support.h"

#include <QFileInfo>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>

#include <sys/stat.h>

using namespace ServiceTest;

// Checks how TdcDataServices loads, interprets and saves its settings file. Most tests take
// FreshModule(), put chosen bytes in the file with WriteSettings(), and read the result through
// the getters of RestartedModule(), which stands for the next program start. The file must
// therefore be written before the restart. Saved results are checked in the file itself, through
// RawValue() or SettingsBytes(), as well as after another restart. The sign-in tests add a local
// API server, and one group puts a TLS frontend before it.
class tst_LocalSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void noFile_givesDefaults();
    void save_writesEveryKeyInOrder();
    void roundTrip_keepsEveryValue_data();
    void roundTrip_keepsEveryValue();
    void integers_data();
    void integers();
    void scaleFactor_data();
    void scaleFactor();
    void scaleFactor_roundTripsInTheLocale_data();
    void scaleFactor_roundTripsInTheLocale();
    void notifyLateStores_data();
    void notifyLateStores();
    void refreshMinutes_data();
    void refreshMinutes();
    void appearance_read_data();
    void appearance_read();
    void language_readAndWritten_data();
    void language_readAndWritten();
    void businessDayEnd_data();
    void businessDayEnd();
    void compare_data();
    void compare();
    void appearance_writtenAndTold();
    void dashboardSwitches_written_data();
    void dashboardSwitches_written();
    void garbageFile_keepsWhatIsReadable();
    void unreadableFile_toldAndNeverSavedOver_data();
    void unreadableFile_toldAndNeverSavedOver();
    void password_unusableKey_neverErased_data();
    void password_unusableKey_neverErased();
    void unknownLinesAndServerUrl_keptThroughSaves();
    void serverUrl_neverWritten();
    void password_neverInTheClear();
    void password_storedPlain_isTakenAsIs();
    void writeFailure_reachesTheCaller();
    void injectedLoginName_cannotRedirectTheServer();
    void logout_emptiesIdKeysButPassword();
    void caFile_readAndNeverWritten_data();
    void caFile_readAndNeverWritten();
    void caFile_decidesWhichServerIsTrusted_data();
    void caFile_decidesWhichServerIsTrusted();
};

void tst_LocalSettings::initTestCase()
{
    UseTestFolders();
}

// The default QLocale belongs to the whole process, and the scale factor tests change it.
// Resetting it after each row keeps a German comma out of the tests that follow.
void tst_LocalSettings::cleanup()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void tst_LocalSettings::noFile_givesDefaults()
{
    TdcDataServices &module = FreshModule();
    // A missing file counts as a successful load.
    QVERIFY(module.LoadLocalSettings());

    QCOMPARE(module.LoginName(), QString());
    QCOMPARE(module.UserPassword(), QString());
    QCOMPARE(module.CompanyName(), QString());
    // The address must reach the REST client as well as the getter, since requests are made
    // through the client.
    QCOMPARE(module.ServerURL(), QStringLiteral(TDC_DEFAULT_SERVER_URL));
    QCOMPARE(module.RESTClient().baseUrl(), QStringLiteral(TDC_DEFAULT_SERVER_URL));
    QCOMPARE(module.ScaleFactor(), 1.0f);
    QCOMPARE(module.MainLeft(), 0);
    QCOMPARE(module.MainWidth(), 0);
    // Loading does create the data folder, but neither the settings file nor the demo folder in
    // it.
    QVERIFY(QFileInfo(DataFolder()).isDir());
    QVERIFY2(!QFile::exists(SettingsPath()), "loading must not create the file");
    QCOMPARE(module.DemoDataPath(), QDir(DataFolder()).filePath(u"Demo Data"_qs));
    QVERIFY2(!QFile::exists(module.DemoDataPath()), "the demo folder is the demo files' business");
}

void tst_LocalSettings::save_writesEveryKeyInOrder()
{
    TdcDataServices &module = FreshModule();
    module.LoadLocalSettings();
    QVERIFY(module.SaveLocalSettings());

    // Empty lines and carriage returns are dropped, so the comparison covers keys, values and
    // order but not the line endings.
    QStringList lines = QString::fromUtf8(SettingsBytes()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString &line : lines)
        line.remove(QLatin1Char('\r'));
    // The complete file for an untouched module. It has no [web] section: the server address and
    // CA file are read from there but never written by the program.
    const QStringList expected{
        u"[id]"_qs, u"Company Code="_qs, u"Company Name="_qs, u"User Name="_qs, u"Login Name="_qs,
        u"User ID="_qs, u"User Password="_qs,
        u"[setting]"_qs, u"ScaleFactor=1"_qs, u"Notify Late Stores=1"_qs, u"Refresh Minutes=0"_qs,
        u"Appearance=Auto"_qs, u"BusinessDayEnd=4"_qs, u"Compare=off"_qs, u"Language=System"_qs, u"[main]"_qs, u"Left=0"_qs, u"Top=0"_qs, u"Height=0"_qs, u"Width=0"_qs};
    QCOMPARE(lines, expected);
    // Group and others must not be able to read the file, since it holds the user's name and
    // password entry.
    QCOMPARE(QFile::permissions(SettingsPath()) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
}

// Each text would be damaged by a plain key=value writer: blanks trimmed, syntax characters
// misread, or line breaks splitting the value.
void tst_LocalSettings::roundTrip_keepsEveryValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << u"Uptown Bistro"_qs;
    QTest::newRow("blanks at both ends") << u"  padded  "_qs;
    QTest::newRow("ini syntax inside") << u"a=b ; [c] #d"_qs;
    // Holds a real CR LF, a backslash followed by the letter n, and a lone CR. The escaping must
    // keep the three apart.
    QTest::newRow("line breaks and a backslash") << u"one\r\ntwo\\nthree\rfour"_qs;
    QTest::newRow("not ascii") << u"Café Zoë 東京"_qs;
}

void tst_LocalSettings::roundTrip_keepsEveryValue()
{
    QFETCH(QString, text);
    FreshModule().LocalDataPath();
    IniFile seed(SettingsPath());
    for (const QString &key : {u"Company Code"_qs, u"Company Name"_qs, u"User Name"_qs, u"Login Name"_qs,
                               u"User ID"_qs, u"User Password"_qs})
        seed.writeString(u"id"_qs, key, QString(text + u'|' + key));
    seed.save();

    // The values pass through the module twice: this start reads and saves them, and the next one
    // reads what was saved. The password, seeded as plain text, also goes through its protection
    // on the way.
    TdcDataServices &first = RestartedModule();
    // 1.75 is exact in binary, so the comparison after the round trip needs no tolerance.
    first.SetScaleFactor(1.75f);
    // A window on a second screen can have a negative position, so the sign has to survive.
    first.SetMainLeft(-12);
    first.SetMainTop(34);
    first.SetMainHeight(567);
    first.SetMainWidth(891);
    first.SaveLocalSettings();

    const TdcDataServices &again = RestartedModule();
    const auto seeded = [&text](const QString &key) { return QString(text + u'|' + key); };
    QCOMPARE(again.CompanyCode(), seeded(u"Company Code"_qs));
    QCOMPARE(again.CompanyName(), seeded(u"Company Name"_qs));
    QCOMPARE(again.UserName(), seeded(u"User Name"_qs));
    QCOMPARE(again.LoginName(), seeded(u"Login Name"_qs));
    QCOMPARE(again.UserID(), seeded(u"User ID"_qs));
    QCOMPARE(again.UserPassword(), seeded(u"User Password"_qs));
    QCOMPARE(again.ScaleFactor(), 1.75f);
    QCOMPARE(again.MainLeft(), -12);
    QCOMPARE(again.MainTop(), 34);
    QCOMPARE(again.MainHeight(), 567);
    QCOMPARE(again.MainWidth(), 891);
}

// Decimal and 0x notation are both read, so "0x10" gives 16. Text that is not a complete number
// gives 0, the same as a missing key.
void tst_LocalSettings::integers_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("expected");
    QTest::newRow("decimal") << QByteArray("120") << 120;
    QTest::newRow("negative") << QByteArray("-8") << -8;
    QTest::newRow("hexadecimal") << QByteArray("0x10") << 16;
    QTest::newRow("bare 0x") << QByteArray("0x") << 0;
    QTest::newRow("bad hex digits") << QByteArray("0xZZ") << 0;
    QTest::newRow("not a number") << QByteArray("twelve") << 0;
    // 4294967296 is 2 to the power of 32, which fits neither a signed nor an unsigned 32-bit
    // integer.
    QTest::newRow("beyond 32 bits") << QByteArray("4294967296") << 0;
}

void tst_LocalSettings::integers()
{
    QFETCH(QByteArray, stored);
    QFETCH(int, expected);
    FreshModule();
    // All four keys get the same text, so each getter is shown to follow the same rules.
    WriteSettings("[main]\nLeft=" + stored + "\nTop=" + stored + "\nHeight=" + stored + "\nWidth=" + stored + "\n");

    const TdcDataServices &module = RestartedModule();
    QCOMPARE(module.MainLeft(), expected);
    QCOMPARE(module.MainTop(), expected);
    QCOMPARE(module.MainHeight(), expected);
    QCOMPARE(module.MainWidth(), expected);
}

// A value counts only if it is a number in the current locale and lies from 0.25 to 4, both
// included. Anything else gives 1.0 and is not moved to the nearest limit: "4.01" becomes 1.0, not
// 4.0.
void tst_LocalSettings::scaleFactor_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<float>("expected");
    QTest::newRow("point locale, point") << u"en_US"_qs << QByteArray("1.25") << 1.25f;
    QTest::newRow("point locale, comma") << u"en_US"_qs << QByteArray("1,25") << 1.0f;
    // Must not be read as 1.25 with the comma as a decimal sign. Taken as one thousand two hundred
    // and fifty it would be out of range, so the default is right either way.
    QTest::newRow("point locale, thousands") << u"en_US"_qs << QByteArray("1,250") << 1.0f;
    QTest::newRow("comma locale, comma") << u"de_DE"_qs << QByteArray("1,25") << 1.25f;
    QTest::newRow("comma locale, point") << u"de_DE"_qs << QByteArray("1.25") << 1.0f;
    QTest::newRow("empty") << u"en_US"_qs << QByteArray("") << 1.0f;
    QTest::newRow("words") << u"en_US"_qs << QByteArray("large") << 1.0f;
    QTest::newRow("infinite") << u"en_US"_qs << QByteArray("inf") << 1.0f;
    QTest::newRow("not a number") << u"en_US"_qs << QByteArray("nan") << 1.0f;
    // Fits a double but not a float, so it would turn infinite if converted without a check.
    QTest::newRow("beyond a float") << u"en_US"_qs << QByteArray("1e300") << 1.0f;
    QTest::newRow("zero") << u"en_US"_qs << QByteArray("0") << 1.0f;
    QTest::newRow("negative") << u"en_US"_qs << QByteArray("-1.5") << 1.0f;
    QTest::newRow("smallest accepted") << u"en_US"_qs << QByteArray("0.25") << 0.25f;
    QTest::newRow("largest accepted") << u"en_US"_qs << QByteArray("4") << 4.0f;
    QTest::newRow("just too small") << u"en_US"_qs << QByteArray("0.24") << 1.0f;
    QTest::newRow("just too large") << u"en_US"_qs << QByteArray("4.01") << 1.0f;
    // Above zero as a double but 0 once narrowed to a float. A scale of 0 would leave no visible
    // text.
    QTest::newRow("zero as a float") << u"en_US"_qs << QByteArray("1e-50") << 1.0f;
    // A finite float, so only the upper limit of 4 can reject it.
    QTest::newRow("largest float") << u"en_US"_qs << QByteArray("3.4e38") << 1.0f;
}

void tst_LocalSettings::scaleFactor()
{
    QFETCH(QString, locale);
    QFETCH(QByteArray, stored);
    QFETCH(float, expected);
    // Set before the restart, because the number is parsed with the locale in force while loading.
    // cleanup() sets it back.
    QLocale::setDefault(QLocale(locale));
    FreshModule();
    WriteSettings("[setting]\nScaleFactor=" + stored + "\n");

    QCOMPARE(RestartedModule().ScaleFactor(), expected);
}

void tst_LocalSettings::scaleFactor_roundTripsInTheLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<float>("scale");
    QTest::addColumn<QString>("written");
    QTest::addColumn<float>("readBack");
    QTest::newRow("point locale") << u"en_US"_qs << 1.75f << u"1.75"_qs << 1.75f;
    QTest::newRow("comma locale") << u"de_DE"_qs << 1.25f << u"1,25"_qs << 1.25f;
    // 0.3f is not exactly 0.3. Widened to a double and printed with 15 digits it is
    // 0.300000011920929, and reading that gives the same float again.
    QTest::newRow("float widened to 15 digits") << u"en_US"_qs << 0.3f << u"0.300000011920929"_qs << 0.3f;
    // Beyond any usable text size: written as it stands, read as the default.
    QTest::newRow("no group separator") << u"en_US"_qs << 1234.5f << u"1234.5"_qs << 1.0f;
}

void tst_LocalSettings::scaleFactor_roundTripsInTheLocale()
{
    QFETCH(QString, locale);
    QFETCH(float, scale);
    QFETCH(QString, written);
    QFETCH(float, readBack);
    QLocale::setDefault(QLocale(locale));
    TdcDataServices &module = FreshModule();
    module.SetScaleFactor(scale);
    module.SaveLocalSettings();

    // Compares the text in the file, so that a writer and a reader sharing the same mistake cannot
    // hide it.
    QCOMPARE(RawValue(u"setting"_qs, u"ScaleFactor"_qs), written);
    QCOMPARE(RestartedModule().ScaleFactor(), readBack);
}

// Only a number equal to zero or the word "false" in any case turns the notices off. Every other
// text leaves them on, so a typing error does not silence them.
void tst_LocalSettings::notifyLateStores_data()
{
    QTest::addColumn<QByteArray>("stored"); // null: no key at all
    QTest::addColumn<bool>("expected");
    QTest::newRow("no key") << QByteArray() << true;
    QTest::newRow("empty") << QByteArray("") << true;
    QTest::newRow("1") << QByteArray("1") << true;
    QTest::newRow("0") << QByteArray("0") << false;
    // Zero is judged by its numeric value and not by its text, so the hexadecimal form counts too.
    QTest::newRow("hexadecimal zero") << QByteArray("0x0") << false;
    QTest::newRow("other number") << QByteArray("2") << true;
    QTest::newRow("false") << QByteArray("false") << false;
    QTest::newRow("FALSE") << QByteArray("FALSE") << false;
    QTest::newRow("true") << QByteArray("true") << true;
    QTest::newRow("words") << QByteArray("off please") << true;
}

void tst_LocalSettings::notifyLateStores()
{
    QFETCH(QByteArray, stored);
    QFETCH(bool, expected);
    FreshModule();
    // QByteArray("") is empty but not null, so the "empty" row writes the key with nothing after
    // it, while the null row leaves the key out and writes another one to keep the section there.
    WriteSettings(stored.isNull() ? QByteArray("[setting]\nScaleFactor=1.5\n")
                                  : "[setting]\nNotify Late Stores=" + stored + "\n");

    QCOMPARE(RestartedModule().NotifyLateStores(), expected);
}

// Only 0, 5, 10, 15 and 30 are accepted. Another number is not rounded to a neighbour but switches
// the refresh off: 20 gives 0, not 15 or 30.
void tst_LocalSettings::refreshMinutes_data()
{
    QTest::addColumn<QByteArray>("stored"); // null: no key at all
    QTest::addColumn<int>("expected");
    QTest::newRow("no key") << QByteArray() << 0;
    QTest::newRow("empty") << QByteArray("") << 0;
    QTest::newRow("off") << QByteArray("0") << 0;
    QTest::newRow("5") << QByteArray("5") << 5;
    QTest::newRow("10") << QByteArray("10") << 10;
    QTest::newRow("15") << QByteArray("15") << 15;
    QTest::newRow("30") << QByteArray("30") << 30;
    // 0x1E is 16 + 14 = 30, one of the accepted intervals.
    QTest::newRow("hexadecimal 30") << QByteArray("0x1E") << 30;
    QTest::newRow("between the choices") << QByteArray("20") << 0;
    QTest::newRow("one minute") << QByteArray("1") << 0;
    QTest::newRow("an hour") << QByteArray("60") << 0;
    QTest::newRow("negative") << QByteArray("-5") << 0;
    // The text must be a whole number, so "5.0" does not pass for 5.
    QTest::newRow("decimal") << QByteArray("5.0") << 0;
    QTest::newRow("words") << QByteArray("five") << 0;
}

void tst_LocalSettings::refreshMinutes()
{
    QFETCH(QByteArray, stored);
    QFETCH(int, expected);
    FreshModule();
    WriteSettings(stored.isNull() ? QByteArray("[setting]\nScaleFactor=1.5\n")
                                  : "[setting]\nRefresh Minutes=" + stored + "\n");

    QCOMPARE(RestartedModule().RefreshMinutes(), expected);
}

// The word is matched whole, without regard to case or to blanks around it. Anything else gives
// Auto.
void tst_LocalSettings::appearance_read_data()
{
    QTest::addColumn<QByteArray>("stored"); // null: no key at all
    QTest::addColumn<TAppearance>("expected");
    QTest::newRow("no key") << QByteArray() << TAppearance::Auto;
    QTest::newRow("empty") << QByteArray("") << TAppearance::Auto;
    QTest::newRow("Auto") << QByteArray("Auto") << TAppearance::Auto;
    QTest::newRow("Light") << QByteArray("Light") << TAppearance::Light;
    QTest::newRow("Dark") << QByteArray("Dark") << TAppearance::Dark;
    QTest::newRow("by hand, any case") << QByteArray("dARK") << TAppearance::Dark;
    // The quotes keep the blanks as part of the value, so the blanks must be ignored when the word
    // is compared.
    QTest::newRow("by hand, quoted blanks") << QByteArray("\" Light \"") << TAppearance::Light;
    // A number is not taken as a position in the enum.
    QTest::newRow("a number") << QByteArray("2") << TAppearance::Auto;
    QTest::newRow("another word") << QByteArray("Black") << TAppearance::Auto;
    QTest::newRow("a word that begins right") << QByteArray("Darker") << TAppearance::Auto;
}

void tst_LocalSettings::appearance_read()
{
    QFETCH(QByteArray, stored);
    QFETCH(TAppearance, expected);
    FreshModule();
    WriteSettings(stored.isNull() ? QByteArray("[setting]\nScaleFactor=1.5\n")
                                  : "[setting]\nAppearance=" + stored + "\n");

    QCOMPARE(RestartedModule().Appearance(), expected);
}

// Besides "System", only the four bare language codes are understood. The written column shows
// what the next save makes of the text: a known code in lower case, and "System" in place of
// anything unknown.
void tst_LocalSettings::language_readAndWritten_data()
{
    QTest::addColumn<QByteArray>("stored"); // null: no key at all
    QTest::addColumn<TLanguage>("expected");
    QTest::addColumn<QString>("written");
    QTest::newRow("no key") << QByteArray() << TLanguage::System << u"System"_qs;
    QTest::newRow("System") << QByteArray("System") << TLanguage::System << u"System"_qs;
    QTest::newRow("English") << QByteArray("en") << TLanguage::English << u"en"_qs;
    QTest::newRow("German") << QByteArray("de") << TLanguage::German << u"de"_qs;
    // The stored " ES " is understood as Spanish and comes back from the save as "es".
    QTest::newRow("Spanish, by hand in capitals") << QByteArray(" ES ") << TLanguage::Spanish << u"es"_qs;
    QTest::newRow("French") << QByteArray("fr") << TLanguage::French << u"fr"_qs;
    // A code with a region does not fall back to its language: "fr_CA" gives System, not French.
    QTest::newRow("a region too") << QByteArray("fr_CA") << TLanguage::System << u"System"_qs;
    QTest::newRow("a language the client does not speak") << QByteArray("it") << TLanguage::System << u"System"_qs;
    QTest::newRow("a name instead of a code") << QByteArray("Deutsch") << TLanguage::System << u"System"_qs;
}

void tst_LocalSettings::language_readAndWritten()
{
    QFETCH(QByteArray, stored);
    QFETCH(TLanguage, expected);
    QFETCH(QString, written);
    FreshModule();
    WriteSettings(stored.isNull() ? QByteArray("[setting]\nScaleFactor=1.5\n")
                                  : "[setting]\nLanguage=" + stored + "\n");

    TdcDataServices &module = RestartedModule();
    QCOMPARE(module.Language(), expected);
    QVERIFY(module.SaveLocalSettings());
    // Looks for the complete line, so "Language=es" could not pass on account of a longer value
    // that begins the same way.
    QVERIFY(QString::fromUtf8(SettingsBytes()).remove(u'\r').split(u'\n').contains(u"Language="_qs + written));
}

// Whole hours from 0 to 6 are accepted, and everything else gives 4. The save then writes the hour
// in use, so a stored "7" is replaced by "4".
void tst_LocalSettings::businessDayEnd_data()
{
    QTest::addColumn<QByteArray>("stored"); // null: no key at all
    QTest::addColumn<int>("expected");
    QTest::addColumn<QString>("written");
    QTest::newRow("no key") << QByteArray() << 4 << u"4"_qs;
    QTest::newRow("empty") << QByteArray("") << 4 << u"4"_qs;
    // 0 is a valid hour here, so it must be told apart from a missing or unreadable value, which
    // gives 4.
    QTest::newRow("midnight") << QByteArray("0") << 0 << u"0"_qs;
    QTest::newRow("two") << QByteArray("2") << 2 << u"2"_qs;
    QTest::newRow("the latest") << QByteArray("6") << 6 << u"6"_qs;
    QTest::newRow("later than offered") << QByteArray("7") << 4 << u"4"_qs;
    QTest::newRow("negative") << QByteArray("-1") << 4 << u"4"_qs;
    QTest::newRow("a time") << QByteArray("5:00") << 4 << u"4"_qs;
}

void tst_LocalSettings::businessDayEnd()
{
    QFETCH(QByteArray, stored);
    QFETCH(int, expected);
    QFETCH(QString, written);
    FreshModule();
    WriteSettings(stored.isNull() ? QByteArray("[setting]\nScaleFactor=1.5\n")
                                  : "[setting]\nBusinessDayEnd=" + stored + "\n");

    TdcDataServices &module = RestartedModule();
    QCOMPARE(module.BusinessDayEnd(), expected);
    module.SaveLocalSettings();
    QCOMPARE(RawValue(u"setting"_qs, u"BusinessDayEnd"_qs), written);
}

// The words are read in any case but written in lower case: "Year" is understood and saved as
// "year". Unknown text gives Off, and the save replaces it with "off".
void tst_LocalSettings::compare_data()
{
    QTest::addColumn<QByteArray>("stored"); // null: no key at all
    QTest::addColumn<TCompare>("expected");
    QTest::addColumn<QString>("written");
    QTest::newRow("no key") << QByteArray() << TCompare::Off << u"off"_qs;
    QTest::newRow("off") << QByteArray("off") << TCompare::Off << u"off"_qs;
    QTest::newRow("week") << QByteArray("week") << TCompare::Week << u"week"_qs;
    QTest::newRow("year") << QByteArray("year") << TCompare::Year << u"year"_qs;
    QTest::newRow("by hand, any case") << QByteArray("Year") << TCompare::Year << u"year"_qs;
    QTest::newRow("another word") << QByteArray("month") << TCompare::Off << u"off"_qs;
    QTest::newRow("a number") << QByteArray("1") << TCompare::Off << u"off"_qs;
}

void tst_LocalSettings::compare()
{
    QFETCH(QByteArray, stored);
    QFETCH(TCompare, expected);
    QFETCH(QString, written);
    FreshModule();
    WriteSettings(stored.isNull() ? QByteArray("[setting]\nScaleFactor=1.5\n") : "[setting]\nCompare=" + stored + "\n");

    TdcDataServices &module = RestartedModule();
    QCOMPARE(module.Compare(), expected);
    module.SaveLocalSettings();
    QCOMPARE(RawValue(u"setting"_qs, u"Compare"_qs), written);
}

void tst_LocalSettings::appearance_writtenAndTold()
{
    for (const auto &[value, word] : {std::pair{TAppearance::Dark, u"Dark"_qs}, std::pair{TAppearance::Light, u"Light"_qs},
                                      std::pair{TAppearance::Auto, u"Auto"_qs}}) {
        TdcDataServices &module = FreshModule();
        module.LoadLocalSettings();
        // The spy starts after the load, so a signal sent while loading would not be counted.
        QSignalSpy told(&module, &TdcDataServices::appearanceChanged);
        module.SetAppearance(value);
        module.SetAppearance(value);
        // Setting the same value twice must signal once at most. A fresh module already stands at
        // Auto, so for Auto even the first call changes nothing and 0 signals are expected.
        QCOMPARE(told.size(), value == TAppearance::Auto ? 0 : 1);
        module.SaveLocalSettings();
        QCOMPARE(RawValue(u"setting"_qs, u"Appearance"_qs), word);
        QCOMPARE(RestartedModule().Appearance(), value);
    }
}

void tst_LocalSettings::dashboardSwitches_written_data()
{
    QTest::addColumn<bool>("notify");
    QTest::addColumn<int>("minutes");       // as set
    QTest::addColumn<QString>("notifyText"); // as written
    QTest::addColumn<QString>("minutesText");
    QTest::addColumn<int>("readBack");
    QTest::newRow("defaults") << true << 0 << u"1"_qs << u"0"_qs << 0;
    QTest::newRow("off, every 5 minutes") << false << 5 << u"0"_qs << u"5"_qs << 5;
    QTest::newRow("every 30 minutes") << true << 30 << u"1"_qs << u"30"_qs << 30;
    // 7 is not one of the accepted intervals, so it is written as 0 and read back as 0. The setter
    // must not put a value in the file that the reader would refuse.
    QTest::newRow("an interval not offered") << true << 7 << u"1"_qs << u"0"_qs << 0;
}

void tst_LocalSettings::dashboardSwitches_written()
{
    QFETCH(bool, notify);
    QFETCH(int, minutes);
    QFETCH(QString, notifyText);
    QFETCH(QString, minutesText);
    QFETCH(int, readBack);
    TdcDataServices &module = FreshModule();
    module.LoadLocalSettings();
    module.SetNotifyLateStores(notify);
    module.SetRefreshMinutes(minutes);
    module.SaveLocalSettings();

    QCOMPARE(RawValue(u"setting"_qs, u"Notify Late Stores"_qs), notifyText);
    QCOMPARE(RawValue(u"setting"_qs, u"Refresh Minutes"_qs), minutesText);
    // The restart proves that the values came from the file and not from the module that set them.
    const TdcDataServices &again = RestartedModule();
    QCOMPARE(again.NotifyLateStores(), notify);
    QCOMPARE(again.RefreshMinutes(), readBack);
}

void tst_LocalSettings::garbageFile_keepsWhatIsReadable()
{
    FreshModule();
    static const char binary[] = "\x00\xff\xfe binary\x01\x02 noise\n";
    // The length is given because the bytes begin with a NUL, at which a plain C string would end.
    // The 1 taken off is the literal's own terminator.
    QByteArray garbage(binary, sizeof binary - 1);
    garbage += "[main\nLeft=5\n"            // broken header: its keys belong to no section we read
               "[main]\nTop=0x1F\nHeight=\x7f\x80\n"
               "[id]\nLogin Name=ann\n=orphan value\n"
               "[setting]\nScaleFactor=\xc3\x28\n";
    WriteSettings(garbage);

    TdcDataServices &module = RestartedModule();
    // 0x1F is 31. The good line is read although its neighbours are damaged, and the unreadable
    // Height beside it gives 0 without spoiling the section.
    QCOMPARE(module.MainTop(), 31);
    QCOMPARE(module.MainHeight(), 0);
    // The line after this key has a value but no name. It must not disturb the login name.
    QCOMPARE(module.LoginName(), u"ann"_qs);
    // The stored bytes are not valid UTF-8, so they make no number and the default applies.
    QCOMPARE(module.ScaleFactor(), 1.0f);
    QCOMPARE(module.ServerURL(), QStringLiteral(TDC_DEFAULT_SERVER_URL));
    // Damaged lines do not block saving. That happens only when the file as a whole cannot be
    // read, as in the next test.
    QVERIFY(module.SaveLocalSettings());
}

// The reason is the last part of the notice the user gets. A FIFO and a folder share one text,
// because both fail the same test for a regular file.
void tst_LocalSettings::unreadableFile_toldAndNeverSavedOver_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");

    QTest::newRow("larger than 1 MB") << u"large"_qs << u"it is larger than 1 MB"_qs;
    QTest::newRow("FIFO") << u"fifo"_qs << u"it is not a regular file"_qs;
    QTest::newRow("folder") << u"folder"_qs << u"it is not a regular file"_qs;
}

void tst_LocalSettings::unreadableFile_toldAndNeverSavedOver()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    FreshModule();
    // What the user would lose: a server address, a foreign section and the stored user.
    const QByteArray precious = "[web]\nURL=https://own.example.test:443\n[other]\nk=v\n[id]\nLogin Name=ann\n";
    QByteArray content;
    if (kind == u"large") {
        // The newlines alone reach the limit, so the text before them takes the file over it. That
        // text is valid, which shows that nothing is read from a file that is too large.
        content = precious + QByteArray(IniFile::maxFileSize, '\n');
        WriteSettings(content);
    } else if (kind == u"fifo") {
        QDir().mkpath(DataFolder());
        // Opening a FIFO for reading normally waits for a writer, and there is none here. A load
        // that opened it that way would hang instead of failing.
        QCOMPARE(::mkfifo(QFile::encodeName(SettingsPath()).constData(), 0600), 0);
    } else {
        QVERIFY(QDir().mkpath(SettingsPath()));
    }

    TdcDataServices &module = RestartedModule();
    // For the large file this name is stored as "ann", so an empty name shows that the load did
    // not use part of the file.
    QCOMPARE(module.LoginName(), QString());
    QCOMPARE(module.ServerURL(), QStringLiteral(TDC_DEFAULT_SERVER_URL));
    const QStringList notices = module.TakeSettingsNotices();
    QCOMPARE(notices.size(), 1);
    QVERIFY2(notices.first().startsWith(u"The settings file "_qs + SettingsPath() + u" cannot be read: "_qs + reason
                                        + u"."_qs),
             qPrintable(notices.first()));
    // Taking the notices empties the list, so the user is told once.
    QVERIFY(module.TakeSettingsNotices().isEmpty());

    // After a failed load the module holds only defaults. Saving them would overwrite the user's
    // data, so both ways of writing must throw instead.
    QVERIFY_THROWS_EXCEPTION(IniWriteError, module.SaveLocalSettings());
    QVERIFY_THROWS_EXCEPTION(IniWriteError, module.ClearUser());
    // The large file can be compared byte for byte. For the FIFO and the folder it is enough that
    // no regular file has taken their place.
    if (kind == u"large")
        QCOMPARE(SettingsBytes(), content);
    else
        QVERIFY(!QFileInfo(SettingsPath()).isFile());
}

// Both kinds of damage leave something at the key's path, so the module cannot treat the key as
// simply missing and make a new one.
void tst_LocalSettings::password_unusableKey_neverErased_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("key file of the wrong size") << u"short"_qs;
    QTest::newRow("a folder in place of the key file") << u"folder"_qs;
}

void tst_LocalSettings::password_unusableKey_neverErased()
{
    QFETCH(QString, damage);
    RecordingDialogs dialogs;
    const QString keyFile = QDir(DataFolder()).filePath(u"TMDS.key"_qs);
    TdcDataServices &first = FreshModule();
    WriteSettings("[id]\nLogin Name=ann\nUser Password=pw-1\n");
    // Load and save turn the plain seeded password into its protected form, and the key file read
    // below comes into being on the way.
    first.LoadLocalSettings();
    first.SaveLocalSettings();
    const QString stored = RawValue(u"id"_qs, u"User Password"_qs);
    QVERIFY(PasswordProtector::isProtected(stored));
    QFile key(keyFile);
    QVERIFY(key.open(QIODevice::ReadOnly));
    // Kept so that the same key can be put back at the end. Another key could not open the stored
    // password.
    const QByteArray goodKey = key.readAll();
    key.close();

    QVERIFY(QFile::remove(keyFile));
    // Opening for writing creates the file and leaves it empty, which is not the size of a key.
    if (damage == u"short")
        QVERIFY(QFile(keyFile).open(QIODevice::WriteOnly));
    else
        QVERIFY(QDir().mkpath(keyFile));

    // The next start cannot open it: it says so once, and every save keeps it.
    TdcDataServices &second = RestartedModule();
    // In memory the password is empty, so a save that simply wrote the memory contents would erase
    // the stored one. The check after the save guards against that.
    QCOMPARE(second.UserPassword(), QString());
    const QStringList notices = second.TakeSettingsNotices();
    QCOMPARE(notices.size(), 1);
    QVERIFY2(notices.first().startsWith(u"The remembered password of ann cannot be read, because the key file "_qs
                                        + keyFile),
             qPrintable(notices.first()));
    second.SetScaleFactor(2.0f);
    second.SaveLocalSettings();
    QCOMPARE(RawValue(u"id"_qs, u"User Password"_qs), stored);
    // Up to here the problem was told through the notices only. A dialog belongs to the case
    // below, where a new password cannot be stored.
    QVERIFY(dialogs.shown.isEmpty());

    // A fresh sign-in cannot be protected either: told once, the old value stays.
    ApiFixture api;
    api.addUser({u"ann"_qs, u"pw-2"_qs, u"7"_qs, u"Ann"_qs, u"C1"_qs, u"Co"_qs, u"0"_qs});
    // The address is set for this run only, so the sign-in goes to the local API server.
    second.SetServerURL(api.baseUrl());
    QVERIFY(second.LoginUser(u"ann"_qs, u"pw-2"_qs));
    // Saved twice on purpose: both saves fail to protect the new password, but only one warning
    // may appear.
    second.SaveLocalSettings();
    second.SaveLocalSettings();
    // The old value stays, though "pw-2" is now the password in use. Nothing new can be protected,
    // and writing it in the clear is no choice.
    QCOMPARE(RawValue(u"id"_qs, u"User Password"_qs), stored);
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown.first().kind, DialogKind::Warning);
    QVERIFY2(dialogs.shown.first().text.startsWith(u"Your password cannot be remembered, because "_qs),
             qPrintable(dialogs.shown.first().text));

    // With the key back, nothing was lost.
    if (damage == u"short")
        QVERIFY(QFile::remove(keyFile));
    else
        QVERIFY(QDir(keyFile).removeRecursively());
    QFile restored(keyFile);
    QVERIFY(restored.open(QIODevice::WriteOnly));
    restored.write(goodKey);
    // Closed before the restart, so that the key's bytes are on disk when the module reads them.
    restored.close();
    TdcDataServices &third = RestartedModule();
    // The old "pw-1" and not "pw-2", since the second sign-in was never stored.
    QCOMPARE(third.UserPassword(), u"pw-1"_qs);
    QVERIFY(third.TakeSettingsNotices().isEmpty());

    // Clearing the user is the one thing that empties it.
    third.ClearUser();
    QCOMPARE(RawValue(u"id"_qs, u"User Password"_qs), QString());
}

// The file may hold lines the program knows nothing of: a comment, foreign keys in its own
// sections, whole foreign sections. Each save must change its own keys and leave the rest.
void tst_LocalSettings::unknownLinesAndServerUrl_keptThroughSaves()
{
    FreshModule();
    const QByteArray url = "https://staging.example.test:8443";
    WriteSettings("; written by hand\n"
                  "[web]\nURL=" + url + "\nProxy=none\n"
                  "[id]\nLogin Name=ann\nFavourite=blue\n"
                  "[extra]\nkey with blanks=some value\n");

    TdcDataServices &module = RestartedModule();
    QCOMPARE(module.ServerURL(), QString::fromUtf8(url));
    QCOMPARE(module.RESTClient().baseUrl(), QString::fromUtf8(url));
    module.SetScaleFactor(2.0f);
    module.SaveLocalSettings();
    // Follows the save so that both ways of rewriting the file are covered. It empties the user's
    // keys in [id], but "Favourite" in the same section has to stay.
    module.ClearUser();

    QCOMPARE(RawValue(u"web"_qs, u"URL"_qs), QString::fromUtf8(url));
    QCOMPARE(RawValue(u"web"_qs, u"Proxy"_qs), u"none"_qs);
    QCOMPARE(RawValue(u"id"_qs, u"Favourite"_qs), u"blue"_qs);
    QCOMPARE(RawValue(u"extra"_qs, u"key with blanks"_qs), u"some value"_qs);
    // The comment must also keep its place at the top of the file.
    QVERIFY(SettingsBytes().startsWith("; written by hand\n"));
    QCOMPARE(RestartedModule().ServerURL(), QString::fromUtf8(url));
}

// An address set while running holds for that run only. The file's [web] section is the user's to
// edit, so a save must not add a URL to it.
void tst_LocalSettings::serverUrl_neverWritten()
{
    TdcDataServices &module = FreshModule();
    module.LoadLocalSettings();
    module.SetServerURL(u"https://elsewhere.example.test:443"_qs);
    module.SaveLocalSettings();

    QCOMPARE(RawValue(u"web"_qs, u"URL"_qs), u"<missing>"_qs);
    // Searches the whole file, in case the address had ended up under another key.
    QVERIFY(!SettingsBytes().contains("elsewhere"));
}

void tst_LocalSettings::password_neverInTheClear()
{
    FreshModule();
    WriteSettings("[id]\nLogin Name=ann\nUser Password=Secret-P4ss\n");
    // Just loading and saving is enough to replace a plain password with its protected form.
    RestartedModule().SaveLocalSettings();

    const QByteArray content = SettingsBytes();
    QVERIFY2(!content.contains("Secret-P4ss"), content.constData());
    const QString stored = RawValue(u"id"_qs, u"User Password"_qs);
    QVERIFY(PasswordProtector::isProtected(stored));
    // The protection must be reversible, since the password is needed again for the next sign-in.
    QCOMPARE(RestartedModule().UserPassword(), u"Secret-P4ss"_qs);

    const QString keyFile = QDir(DataFolder()).filePath(u"TMDS.key"_qs);
    QVERIFY(QFile::exists(keyFile));
    // Masks out the owner's read and write bits, and nothing may remain. Qt reports the current
    // user's rights separately from the owner's, so both pairs are taken out.
    QCOMPARE(QFile::permissions(keyFile) & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
             QFile::Permissions());
}

// Text without the mark of a protected value is taken as the password itself, so one typed into
// the file by hand works.
void tst_LocalSettings::password_storedPlain_isTakenAsIs()
{
    FreshModule();
    WriteSettings("[id]\nUser Password=plain text\n");
    QCOMPARE(RestartedModule().UserPassword(), u"plain text"_qs);
}

void tst_LocalSettings::writeFailure_reachesTheCaller()
{
    TdcDataServices &module = FreshModule();
    WriteSettings("[id]\nLogin Name=ann\n");
    // The file loads properly first, so the errors below come from the write itself and not from
    // the refusal to save over an unreadable file.
    module.LoadLocalSettings();
    // A folder where the file should be: no rename can replace it, even as root.
    QFile::remove(SettingsPath());
    QVERIFY(QDir().mkpath(SettingsPath()));

    const QString expected = u"Unable to write to "_qs + SettingsPath();
    // Caught by hand because the message counts too: it must name the file. If nothing is thrown,
    // QFAIL ends the test.
    try {
        module.SaveLocalSettings();
        QFAIL("SaveLocalSettings reported success");
    } catch (const IniWriteError &error) {
        QCOMPARE(QString::fromUtf8(error.what()), expected);
    }
    try {
        module.ClearUser();
        QFAIL("ClearUser reported success");
    } catch (const IniWriteError &error) {
        QCOMPARE(QString::fromUtf8(error.what()), expected);
    }
    // The failed writes must leave what stands at the path as it was.
    QVERIFY(QFileInfo(SettingsPath()).isDir());
}

void tst_LocalSettings::injectedLoginName_cannotRedirectTheServer()
{
    // Written without escaping, this name would end its own line, open a [web] section and set a
    // URL, which the next start would take as the server's address.
    const QString injected = u"x\r\n[web]\r\nURL=http://elsewhere"_qs;
    ApiFixture api;
    api.addUser({injected, u"pw"_qs, u"7"_qs, u"Mallory"_qs, u"C1"_qs, u"Co"_qs, u"0"_qs});

    TdcDataServices &module = FreshModule();
    module.LoadLocalSettings();
    module.SetServerURL(api.baseUrl());
    // The server has to accept the name, because only a successful sign-in puts it into the
    // settings.
    QVERIFY(module.LoginUser(injected, u"pw"_qs));
    QCOMPARE(module.LoginName(), injected);
    module.SaveLocalSettings();

    const TdcDataServices &again = RestartedModule();
    QCOMPARE(again.ServerURL(), QStringLiteral(TDC_DEFAULT_SERVER_URL));
    // The name comes back complete, line breaks included, so it is escaped and not cut short.
    QCOMPARE(again.LoginName(), injected);
    // Checks for a line that starts with "URL=". The letters may still appear inside the escaped
    // name.
    QVERIFY(!SettingsBytes().contains("\nURL="));
}

void tst_LocalSettings::logout_emptiesIdKeysButPassword()
{
    ApiFixture api;
    api.addUser({u"ann"_qs, u"pw1"_qs, u"12"_qs, u"Ann Smith"_qs, u"C1"_qs, u"Uptown"_qs, u"2"_qs});

    TdcDataServices &module = FreshModule();
    module.LoadLocalSettings();
    module.SetServerURL(api.baseUrl());
    QVERIFY(module.LoginUser(u"ann"_qs, u"pw1"_qs));
    module.SaveLocalSettings();
    QVERIFY(module.LogoutUser());

    // The keys stay in the file with empty values. A key that had been removed would read as
    // "<missing>".
    for (const QString &key : {u"Company Code"_qs, u"Company Name"_qs, u"User Name"_qs, u"Login Name"_qs, u"User ID"_qs})
        QCOMPARE(RawValue(u"id"_qs, key), QString());
    // The password entry outlives the logout, still protected, and the restart below can read it.
    // Only ClearUser() empties it, as the test of the unusable key shows.
    QVERIFY(PasswordProtector::isProtected(RawValue(u"id"_qs, u"User Password"_qs)));
    QCOMPARE(RestartedModule().UserPassword(), u"pw1"_qs);
}

void tst_LocalSettings::caFile_readAndNeverWritten_data()
{
    QTest::addColumn<QByteArray>("stored"); // null: no key at all
    QTest::addColumn<QString>("expected");  // "@" stands for the settings file's folder
    QTest::newRow("no key") << QByteArray() << QString();
    QTest::newRow("empty") << QByteArray("") << QString();
    QTest::newRow("absolute") << QByteArray("/etc/company/root ca.pem") << u"/etc/company/root ca.pem"_qs;
    // A relative path starts at the settings file's folder and not at the current directory, which
    // depends on how the program was started.
    QTest::newRow("relative to the settings") << QByteArray("certs/company.pem") << u"@/certs/company.pem"_qs;
}

void tst_LocalSettings::caFile_readAndNeverWritten()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, expected);
    FreshModule();
    WriteSettings(stored.isNull() ? QByteArray("[web]\n") : "[web]\nCAFile=" + stored + "\n");
    // The folder is known only at run time, so the data row holds "@" in its place.
    expected.replace(u"@"_qs, DataFolder());

    TdcDataServices &module = RestartedModule();
    QCOMPARE(module.CAFile(), expected);
    // The REST client must get the same resolved path, since it is the one that checks the
    // server's certificate.
    QCOMPARE(module.RESTClient().caFile(), expected);
    module.SetScaleFactor(1.5f);
    module.SaveLocalSettings();
    // The save leaves the user's text as it was: "certs/company.pem" stays relative in the file
    // although the getter returns the full path. A key that was not there is not added.
    QCOMPARE(RawValue(u"web"_qs, u"CAFile"_qs), stored.isNull() ? u"<missing>"_qs : QString::fromUtf8(stored));
}

void tst_LocalSettings::caFile_decidesWhichServerIsTrusted_data()
{
    QTest::addColumn<QString>("caFile"); // "@ca" for the test authority's certificate
    QTest::addColumn<QString>("error");  // empty when the sign-in goes through; "%1" is the file
    QTest::newRow("company authority named") << u"@ca"_qs << QString();
    // The test authority is not among those the system knows, so without a CA file its certificate
    // must be refused.
    QTest::newRow("none named") << QString() << u"The server's certificate is not trusted."_qs;
    QTest::newRow("named file missing") << u"missing.pem"_qs << u"The CA file %1 does not exist."_qs;
}

void tst_LocalSettings::caFile_decidesWhichServerIsTrusted()
{
    QFETCH(QString, caFile);
    QFETCH(QString, error);
    std::unique_ptr<TestCertificates> certificates;
    // Making the certificates can fail. The exception becomes a test failure that gives its
    // reason.
    try {
        certificates = std::make_unique<TestCertificates>();
    } catch (const std::exception &problem) {
        QFAIL(problem.what());
    }
    ApiFixture api;
    api.addUser({u"ann"_qs, u"pw1"_qs, u"12"_qs, u"Ann Smith"_qs, u"C1"_qs, u"Uptown"_qs, u"2"_qs});
    // The module connects to this TLS frontend, and the API server behind it answers the sign-in.
    TlsTestFrontend front(api.server().port(), certificates->server());
    if (caFile == u"@ca")
        caFile = certificates->caFile();
    FreshModule();
    QByteArray settings = "[web]\nURL=" + front.baseUrl().toUtf8() + "\n";
    // The key is left out when no file is named, so that row tests a missing key and not an empty
    // one.
    if (!caFile.isEmpty())
        settings += "CAFile=" + caFile.toUtf8() + "\n";
    WriteSettings(settings);

    TdcDataServices &module = RestartedModule();
    if (error.isEmpty()) {
        QVERIFY(module.LoginUser(u"ann"_qs, u"pw1"_qs));
        QCOMPARE(module.UserName(), u"Ann Smith"_qs);
        // The rest of the test is for the rows in which the sign-in must fail.
        return;
    }
    try {
        module.LoginUser(u"ann"_qs, u"pw1"_qs);
        QFAIL("the sign-in went through");
    } catch (const TransportError &failure) {
        // Only one message names the file. arg() on a text without "%1" prints a warning, so it is
        // skipped for the other.
        if (error.contains(u"%1"))
            error = error.arg(QDir(DataFolder()).filePath(caFile));
        QCOMPARE(QString::fromUtf8(failure.what()), error);
    }
    // The refusal must come before the request is sent, so no login name or password has reached a
    // server that is not trusted.
    QCOMPARE(front.bytesReceived(), 0);
}

QTEST_MAIN(tst_LocalSettings)
#include "tst_local_settings.moc"
