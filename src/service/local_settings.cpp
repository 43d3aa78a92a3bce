// The settings file "TMDS.info" of the data service module.

#include "service/data_services.h"

#include "platform/dialogs.h"
#include "platform/ini_file.h"
#include "platform/rest_client.h"
#include "service/display_text.h"
#include "tdc_build_config.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <utility>

namespace {

const QString kId = QStringLiteral("id");
const QString kWeb = QStringLiteral("web");
const QString kSetting = QStringLiteral("setting");
const QString kMain = QStringLiteral("main");

const QString kCompanyCode = QStringLiteral("Company Code");
const QString kCompanyName = QStringLiteral("Company Name");
const QString kUserName = QStringLiteral("User Name");
const QString kLoginName = QStringLiteral("Login Name");
const QString kUserId = QStringLiteral("User ID");
const QString kUserPassword = QStringLiteral("User Password");
const QString kUrl = QStringLiteral("URL");
const QString kCaFile = QStringLiteral("CAFile");
const QString kScaleFactor = QStringLiteral("ScaleFactor");
const QString kNotifyLateStores = QStringLiteral("Notify Late Stores");
const QString kRefreshMinutes = QStringLiteral("Refresh Minutes");
const QString kAppearance = QStringLiteral("Appearance");
const QString kBusinessDayEnd = QStringLiteral("BusinessDayEnd");
const QString kLanguage = QStringLiteral("Language");
const QString kCompare = QStringLiteral("Compare");
const QString kLeft = QStringLiteral("Left");
const QString kTop = QStringLiteral("Top");
const QString kHeight = QStringLiteral("Height");
const QString kWidth = QStringLiteral("Width");

// The user's decimal separator, and no group separator, so that every value written
// reads back unchanged.
QString FormatScaleFactor(float value)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(double(value), 'g', 15);
}

// "1,25" under a point locale does not convert (the comma is not taken as a group
// separator). Outside a range that still gives readable panels (the dashboard itself
// offers 0.75 to 2) the stored value is taken as damaged.
float ParseScaleFactor(const QString &text)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = locale.toDouble(text, &ok);
    if (!ok || !(value >= 0.25 && value <= 4.0))
        return 1.0f;
    return float(value);
}

// Written as 1 or 0; "true" and "false" are what a hand-edited file is likely to say.
// Anything else keeps the default.
bool ReadSwitch(const IniFile &ini, const QString &section, const QString &key, bool defaultValue)
{
    const QString text = ini.readString(section, key);
    if (text.compare(u"true", Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(u"false", Qt::CaseInsensitive) == 0)
        return false;
    return ini.readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

// Written as a word that a hand-edited file can repeat; anything else is Auto.
const QString kAppearanceWords[] = {QStringLiteral("Auto"), QStringLiteral("Light"), QStringLiteral("Dark")};

TAppearance ParseAppearance(const QString &text)
{
    for (const TAppearance value : {TAppearance::Light, TAppearance::Dark}) {
        if (text.trimmed().compare(kAppearanceWords[int(value)], Qt::CaseInsensitive) == 0)
            return value;
    }
    return TAppearance::Auto;
}

// A language's code as a hand-edited file would give it; anything else is the system's.
const QString kLanguageWords[] = {QStringLiteral("System"), QStringLiteral("en"), QStringLiteral("de"),
                                  QStringLiteral("es"), QStringLiteral("fr")};

TLanguage ParseLanguage(const QString &text)
{
    for (const TLanguage value : {TLanguage::English, TLanguage::German, TLanguage::Spanish, TLanguage::French}) {
        if (text.trimmed().compare(kLanguageWords[int(value)], Qt::CaseInsensitive) == 0)
            return value;
    }
    return TLanguage::System;
}

// Written in lower case as a hand-edited file would say it; anything else is off.
const QString kCompareWords[] = {QStringLiteral("off"), QStringLiteral("week"), QStringLiteral("year")};

TCompare ParseCompare(const QString &text)
{
    for (const TCompare value : {TCompare::Week, TCompare::Year}) {
        if (text.trimmed().compare(kCompareWords[int(value)], Qt::CaseInsensitive) == 0)
            return value;
    }
    return TCompare::Off;
}

} // namespace

void TdcDataServices::SetAppearance(TAppearance value)
{
    if (std::exchange(FAppearance, value) != value)
        Q_EMIT appearanceChanged();
}

void TdcDataServices::SetLanguage(TLanguage value)
{
    if (std::exchange(FLanguage, value) != value)
        Q_EMIT languageChanged();
}

void TdcDataServices::SetRefreshMinutes(int minutes)
{
    FRefreshMinutes = RefreshIntervals().contains(minutes) ? minutes : 0;
}

void TdcDataServices::SetBusinessDayEnd(int nHour)
{
    FBusinessDayEnd = nHour >= 0 && nHour <= kLatestBusinessDayEnd ? nHour : kDefaultBusinessDayEnd;
}

bool TdcDataServices::LoadLocalSettings()
{
    const IniFile ini(SettingsFilePath());
    FSettingsNotices.clear();
    if (ini.loadState() == IniFile::LoadState::Failed)
        FSettingsNotices.append(ini.loadError() + u' '
                                + QCoreApplication::translate("TdcDataServices", "The program uses its default settings and leaves the file as it is; changes "
                                                                                 "are not saved until it can be read."));
    FCompanyCode = ini.readString(kId, kCompanyCode);
    FCompanyName = ini.readString(kId, kCompanyName);
    FUserName = ini.readString(kId, kUserName);
    FLoginName = ini.readString(kId, kLoginName);
    FUserID = ini.readString(kId, kUserId);
    const QString storedPassword = ini.readString(kId, kUserPassword);
    FUserPassword = Protector().unprotect(storedPassword);
    FStoredPasswordUnreadable = FUserPassword.isEmpty() && PasswordProtector::isProtected(storedPassword);
    if (FStoredPasswordUnreadable && !FLoginName.isEmpty())
        FSettingsNotices.append(QCoreApplication::translate("TdcDataServices", "The remembered password of %1 cannot be read, because %2. Please sign in again.")
                                    .arg(ShortenedText(FLoginName), Protector().problem()));
    FServerURL = ini.readString(kWeb, kUrl, QStringLiteral(TDC_DEFAULT_SERVER_URL));
    // A relative path is taken from the settings file's own folder, not from wherever the
    // program happened to start.
    const QString caFile = ini.readString(kWeb, kCaFile);
    FCAFile = caFile.isEmpty() ? QString() : QDir(LocalDataPath()).absoluteFilePath(caFile);
    FScaleFactor = ParseScaleFactor(ini.readString(kSetting, kScaleFactor));
    FNotifyLateStores = ReadSwitch(ini, kSetting, kNotifyLateStores, true);
    SetRefreshMinutes(ini.readInteger(kSetting, kRefreshMinutes, 0));
    SetAppearance(ParseAppearance(ini.readString(kSetting, kAppearance)));
    SetBusinessDayEnd(ini.readInteger(kSetting, kBusinessDayEnd, kDefaultBusinessDayEnd));
    SetLanguage(ParseLanguage(ini.readString(kSetting, kLanguage)));
    FCompare = ParseCompare(ini.readString(kSetting, kCompare));
    FMainLeft = ini.readInteger(kMain, kLeft, 0);
    FMainTop = ini.readInteger(kMain, kTop, 0);
    FMainHeight = ini.readInteger(kMain, kHeight, 0);
    FMainWidth = ini.readInteger(kMain, kWidth, 0);
    FRestClient->setBaseUrl(FServerURL);
    // A file that cannot be used fails each request with a message that names it.
    FRestClient->setCaFile(FCAFile);
    return true;
}

bool TdcDataServices::SaveLocalSettings()
{
    if (FKeepSettingsFile)
        return true;
    // Read first: sections and keys this program does not know ("web" among them) are
    // written back as they stood.
    IniFile ini(SettingsFilePath());
    // Not replaced, and nothing else done for it (no key made, no warning given).
    if (ini.loadState() == IniFile::LoadState::Failed)
        throw IniWriteError(QFileInfo(ini.path()).absoluteFilePath());
    ini.writeString(kId, kCompanyCode, FCompanyCode);
    ini.writeString(kId, kCompanyName, FCompanyName);
    ini.writeString(kId, kUserName, FUserName);
    ini.writeString(kId, kLoginName, FLoginName);
    ini.writeString(kId, kUserId, FUserID);
    // A password that cannot be protected now (no usable key) leaves the stored value as it
    // stands rather than erasing it; only clearing the user empties it.
    if (!FStoredPasswordUnreadable) {
        const QString protectedPassword = Protector().protect(FUserPassword);
        if (!protectedPassword.isEmpty() || FUserPassword.isEmpty()) {
            ini.writeString(kId, kUserPassword, protectedPassword);
        } else if (!FPasswordWarningShown) {
            FPasswordWarningShown = true;
            Dialogs::ShowWarning(QCoreApplication::translate("TdcDataServices", "Your password cannot be remembered, because %1. You may be asked to sign in again at the next start.")
                                     .arg(Protector().problem()));
        }
    }
    ini.writeString(kSetting, kScaleFactor, FormatScaleFactor(FScaleFactor));
    ini.writeInteger(kSetting, kNotifyLateStores, FNotifyLateStores ? 1 : 0);
    ini.writeInteger(kSetting, kRefreshMinutes, FRefreshMinutes);
    ini.writeString(kSetting, kAppearance, kAppearanceWords[int(FAppearance)]);
    ini.writeInteger(kSetting, kBusinessDayEnd, FBusinessDayEnd);
    ini.writeString(kSetting, kCompare, kCompareWords[int(FCompare)]);
    ini.writeString(kSetting, kLanguage, kLanguageWords[int(FLanguage)]);
    ini.writeInteger(kMain, kLeft, FMainLeft);
    ini.writeInteger(kMain, kTop, FMainTop);
    ini.writeInteger(kMain, kHeight, FMainHeight);
    ini.writeInteger(kMain, kWidth, FMainWidth);
    ini.save();
    return true;
}

QStringList TdcDataServices::TakeSettingsNotices()
{
    return std::exchange(FSettingsNotices, {});
}

void TdcDataServices::SetPasswordKeyStore(PasswordProtector::KeyStore store)
{
    FKeyStore = store;
    FPasswordProtector.reset();
}

PasswordProtector &TdcDataServices::Protector()
{
    if (!FPasswordProtector)
        FPasswordProtector = std::make_unique<PasswordProtector>(
            QDir(LocalDataPath()).filePath(QStringLiteral("TMDS.key")), FKeyStore);
    return *FPasswordProtector;
}
