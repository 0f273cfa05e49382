#pragma once
// TSetup, "Kelvane Setup": everything in plsetup.cfg, the list of wcCODE programs, the lock
// password and the commands it protects, and the main window's refresh rate, number of nodes
// and mail-check interval. Opened from "&Kelvane Setup", from an application button's
// "&Properties" (mode "AppBar": the AppBar page with that button selected) and at the first
// start (mode "NEW").
//
// Only OK writes plsetup.cfg, kelvane.cfg and the sysop's protection switches. Changes to the
// WCX list, the number of nodes as it is typed and the sysop's extra record added on opening
// stay when the dialog is cancelled.

#include "kelvane/events/WcxRec.h"
#include "kelvane/settings/SetupValues.h"

#include <QDialog>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

class FileChooser;
class KelvaneSettings;
class Launcher;
class Prompter;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QToolButton;
class SoundPlayer;
class TUserData;
class TWCXData;
class WildcatServer;

class TSetup : public QDialog
{
    Q_OBJECT
public:
    struct Services
    {
        WildcatServer& server;
        TUserData& userData;
        TWCXData& wcx;
        KelvaneSettings& settings;
        Prompter& prompter;
        FileChooser& chooser;
        SoundPlayer& sounds;
        std::string programDir; // Kelvane's home, with its trailing separator
        std::string dataDir;
        // The main window takes the new Wildcat! home directory.
        std::function<void(const std::string&)> setWcHomeDir;
        // The main window's lock switches: zTag, reserved1 .. reserved4.
        std::function<void(const std::array<int32_t, 5>&)> setLockSwitches;
        std::function<void(int)> showHelp;
    };
    enum Page { General, Sounds, AppBar, NewUsers, WcxPrograms, PasswordProtect };

    // setupMode: "", "AppBar" (appButton 1 to 12 selected) or "NEW".
    TSetup(Services services, std::string setupMode, int appButton = 1, QWidget* parent = nullptr);

    const SetupValues& values() const { return m_values; }
    int32_t sysopUserId() const { return m_sysopUserId; }
    QTabWidget* pages() const { return m_pages; }

    // ---- handlers ----
    void FormShow();
    void BitBtn1Click();
    void FormClose();
    void SoundListClick();
    void Browse_soundClick();
    void Play_soundClick();
    void AppListClick();
    void B_BrowseClick();
    void B_ClearClick();
    void wcCodeListClick();
    void bt_AddClick();
    void bt_RemoveClick();
    void bt_RunClick();
    void bt_CfgClick();
    void OnWCXChange();
    void cb_WhenToRunChange();
    void sb_helpClick();
    void e_TotalNodesChange();

    void done(int result) override;

private:
    void buildGeneral(QWidget* page);
    void buildSounds(QWidget* page);
    void buildAppBar(QWidget* page);
    void buildNewUsers(QWidget* page);
    void buildWcx(QWidget* page);
    void buildPassword(QWidget* page);
    void showSound(int index);
    void storeSound();
    void showApp(int n);
    void storeApp();
    void showProgram(const std::string& path);
    void clearWcxEditor();
    void fillWcxList();
    void showWcx(int number);
    void saveWcx();
    TWcxRec buildWcx() const;
    void setWcxLabels(const char* add, const char* remove);
    bool fits(const std::string& text, std::size_t width);

    Services m_s;
    std::string m_mode;
    int m_appButton;
    SetupValues m_values;
    int m_soundShown = 0;
    int m_appShown = 1;
    int32_t m_sysopUserId = -1;
    int32_t m_wcxNumber = 0;
    bool m_newWcx = false;
    bool m_suppressPrompt = false;
    bool m_loadingWcx = false;
    bool m_closed = false;

    QTabWidget* m_pages = nullptr;
    // General
    QLineEdit* m_sysopName = nullptr;
    QLineEdit* m_bbsName = nullptr;
    QLineEdit* m_wcDirectory = nullptr;
    QLineEdit* m_plDirectory = nullptr;
    QCheckBox* m_normalLogon = nullptr;
    QLineEdit* m_refreshRate = nullptr;
    QLineEdit* m_totalNodes = nullptr;
    QLineEdit* m_mailTimer = nullptr;
    QCheckBox* m_checkMail = nullptr;
    // Sounds
    QListWidget* m_soundList = nullptr;
    QCheckBox* m_soundOn = nullptr;
    QLineEdit* m_soundPath = nullptr;
    // AppBar
    QListWidget* m_appList = nullptr;
    QLabel* m_appIcon = nullptr;
    QLabel* m_appName = nullptr;
    QLineEdit* m_appPath = nullptr;
    QLineEdit* m_appParams = nullptr;
    // New users
    QCheckBox* m_highlight = nullptr;
    QLineEdit* m_highlightChar = nullptr;
    QComboBox* m_newUserSecurity = nullptr;
    // WCX programs
    QListWidget* m_wcxList = nullptr;
    QLineEdit* m_wcxName = nullptr;
    QLineEdit* m_wcxParams = nullptr;
    QComboBox* m_whenToRun = nullptr;
    QLineEdit* m_cfgName = nullptr;
    QLineEdit* m_cfgParams = nullptr;
    QPushButton* m_wcxAdd = nullptr;
    QPushButton* m_wcxRemove = nullptr;
    QCheckBox* m_runMin = nullptr;
    QCheckBox* m_runLocally = nullptr;
    // Password protect
    QLineEdit* m_password = nullptr;
    QCheckBox* m_protect = nullptr;
    std::array<QCheckBox*, 4> m_features{};
};
