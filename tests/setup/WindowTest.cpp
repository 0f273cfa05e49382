// One whole interactive run through the installer's windows under the offscreen platform:
// the answers are given by clicking the windows' buttons as they come up.
#include "SetupFixture.h"

#include "platform/Prompter.h"
#include "setup/DebugLog.h"
#include "setup/ui/MainForm.h"
#include "setup/ui/PickDir.h"
#include "setup/ui/QtSetupUi.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include "tests/platform/QtTestApp.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>

namespace {
// Records warnings and infos and declines every question and text prompt, so no real message box
// appears.
class TestPrompter : public Prompter
{
public:
    std::vector<std::string> warnings, infos;
    void showWarning(const std::string& text) override { warnings.push_back(text); }
    void showInfo(const std::string& text) override { infos.push_back(text); }
    bool askYesNo(const std::string&) override { return false; }
    bool promptForText(const std::string&, const std::string&, std::string&, char, int) override
    {
        return false;
    }
    void beep() override {}
};

// Records each file it is asked to open and reports leStarted without starting anything.
class NoLaunch : public Launcher
{
public:
    std::vector<std::string> files;
    int open(const std::string& file, const std::string&, const std::string&, int) override
    {
        files.push_back(file);
        return leStarted;
    }
};

// Clicks through the modal windows as they appear: each step handles one window.
class Driver : public QObject
{
public:
    using Step = std::function<void(QWidget*)>;
    struct Expect
    {
        QString window;
        Step act;
    };
    std::deque<Expect> steps;
    std::vector<QString> seen;
    std::vector<QString> unexpected;

    // Polls every 30 ms for a new modal window for as long as the Driver lives.
    Driver()
    {
        m_timer.setInterval(30);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_timer.start();
    }

private:
    // Acts once per modal window: m_last is a QPointer, so a handled window is skipped and a
    // destroyed one reads as null. Windows are matched to steps by objectName in order, and the
    // progress window consumes no step. Any other window is recorded as unexpected and rejected
    // through a queued call, so the run does not block.
    void tick()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == m_last || !modal->isVisible())
            return;
        m_last = modal;
        const QString name = modal->objectName();
        seen.push_back(name);
        Shoot(modal, name);
        if (name == "TInstall")
            return; // the progress window works by itself
        if (steps.empty() || steps.front().window != name) {
            unexpected.push_back(name);
            QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
            return;
        }
        Step act = steps.front().act;
        steps.pop_front();
        // The step runs from the event loop after tick returns, with modal as context, so it is
        // dropped if the window is destroyed first.
        QTimer::singleShot(0, modal, [act, modal] { act(modal); });
    }

public:
    // Saves a picture only when KV_SETUP_SHOTS names a directory. The counter is shared by every
    // call, so files are numbered in capture order, e.g. "01-TInfoBox.png".
    static void Shoot(QWidget* w, const QString& name)
    {
        const QByteArray dir = qgetenv("KV_SETUP_SHOTS");
        if (dir.isEmpty())
            return;
        static int n = 0;
        w->grab().save(QString::fromLocal8Bit(dir) +
                       QString("/%1-%2.png").arg(++n, 2, 10, QChar('0')).arg(name));
    }

private:
    QTimer m_timer;
    QPointer<QWidget> m_last;
};

// ASSERT_NE in a void helper returns from Click only; the calling step goes on after a missing
// button.
void Click(QWidget* w, const char* button)
{
    auto* b = w->findChild<QPushButton*>(button);
    ASSERT_NE(b, nullptr) << button;
    b->click();
}

// A 240x180 picture with coloured lines and the title, saved as BMP so the main window has an
// image to show.
void DrawPicture(const fs::path& path)
{
    QImage image(240, 180, QImage::Format_RGB32);
    image.fill(QColor(0, 0, 128));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 24; ++i) {
        p.setPen(QPen(QColor::fromHsv((i * 15) % 360, 160, 255), 2));
        p.drawLine(0, 180 - i * 7, 240 - i * 10, 0);
    }
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPointSize(20);
    f.setBold(true);
    p.setFont(f);
    p.drawText(image.rect(), Qt::AlignCenter, "Trundle");
    p.end();
    image.save(QString::fromStdString(path.string()), "BMP");
}
} // namespace

TEST(SetupWindows, WholeInteractiveRun)
{
    TestPackage pkg;
    const std::string home = pkg.home().string();
    pkg.writeIni({{"AppTitle", "Trundle"},
                  {"AppVersion", "3.0"},
                  {"CopyRight", "(c) 2026 Trundle Works"},
                  {"AppInfoFile", "C:\\pkg\\license.rtf"},
                  {"AppInfoLabel", "License Agreement"},
                  {"AppToRunDIR", "APPDIR"},
                  {"AppToRun", "trundle"}});
    WriteAll(pkg.setupDir() / "license.rtf",
             "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 You may use Trundle.\\par Have fun.\\par}");
    WriteAll(pkg.setupDir() / "notes.txt", "Trundle's programs go here.");
    DrawPicture(pkg.setupDir() / "LINS.BMP");
    // The "notes.txt" given with APPDIR holds the text the first page is expected to show.
    pkg.writeMacros({{"APPDIR", "C:\\Apps\\Trundle\\", false, false, false, "notes.txt"},
                     {"DATA", "C:\\TrundleData\\", false, true}});
    pkg.writeFiles(
        {{"trundle", 0, "APPDIR", ""}, {"data.cfg", 2, "DATA", ""}, {"chosen.txt", 0, "APPDIR", ""}});
    pkg.writeArchive({{"trundle", "program"}, {"data.cfg", "new config"}, {"chosen.txt", "c"}});
    // The chooser keeps the leaf "Trundle" of the proposed directory when its tree moves to
    // Elsewhere.
    const std::string chosen = home + "/Elsewhere/Trundle/";
    // data.cfg's target exists after the create question; the window answers No to replacing.
    const std::string dataDir = home + "/TrundleData/";

    TestPrompter prompter;
    // "MM/dd/yyyy" yields a 10-character date, which is what the replace window's old date is
    // checked against.
    QtSetupUi ui(nullptr, prompter, DateFormatter("MM/dd/yyyy", "HH:mm"));
    NoLaunch launcher;
    FixedClock clock;
    SetupEnvironment env;
    env.setupDir = pkg.setupDirText();
    env.home = home;
    env.ui = &ui;
    env.launcher = &launcher;
    env.clock = &clock;
    TSetupRun run(env);
    ui.setDebugLog(&run.debugLog());
    TForm1 form(run);

    Driver driver;
    QString infoText, page1Button, page1Dir, page1Notes, page2Button, askText, oldDate, newName;
    // Steps in the order the windows must appear. TInitSetup comes three times: before the
    // chooser, after it with the chosen directory, and on the page whose button reads Install.
    driver.steps = {
        {"TInfoBox",
         [&](QWidget* w) {
             infoText = w->findChild<QTextEdit*>("re_Info")->toPlainText();
             Driver::Shoot(&form, "TForm1");
             Click(w, "bt_Accept");
         }},
        {"TInitSetup",
         [&](QWidget* w) {
             page1Button = w->findChild<QPushButton*>("bt_Next")->text();
             page1Notes = w->findChild<QTextEdit*>("re_Notes")->toPlainText();
             Click(w, "bt_ChangeDir");
         }},
        {"TPick_Dir",
         [&](QWidget* w) {
             auto* chooser = static_cast<TPick_Dir*>(w);
             QDir().mkpath(QString::fromStdString(home + "/Elsewhere"));
             chooser->moveTreeTo(QString::fromStdString(home + "/Elsewhere"));
             EXPECT_EQ(w->findChild<QLineEdit*>("e_Dir")->text().toStdString(), chosen);
             Click(w, "bt_OK");
         }},
        {"TInitSetup",
         [&](QWidget* w) {
             page1Dir = w->findChild<QLabel*>("pn_Directory")->text();
             Click(w, "bt_Next");
         }},
        {"TInitSetup",
         [&](QWidget* w) {
             page2Button = w->findChild<QPushButton*>("bt_Next")->text();
             Click(w, "bt_Next");
         }},
        {"TAskForDir",
         [&](QWidget* w) {
             askText = w->findChild<QLabel*>("lb_Question")->text();
             // Writing data.cfg while the create question is open gives the replace question an
             // existing file to ask about.
             WriteAll(dataDir + "data.cfg", "my config");
             Click(w, "bt_Create");
         }},
        {"TReplace",
         [&](QWidget* w) {
             oldDate = w->findChild<QLineEdit*>("e_OldDate")->text();
             // The replace window opens with focus on Yes, though this run answers No.
             EXPECT_EQ(QApplication::focusWidget(), w->findChild<QPushButton*>("bt_Yes"));
             newName = w->findChild<QLineEdit*>("e_NewName")->text();
             Click(w, "bt_No");
         }},
    };

    // Loops until the form hides itself; giveUp closes every window after 30 s, so a run stuck on
    // a window still ends the loop.
    form.showMaximized();
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, [&] { QApplication::closeAllWindows(); });
    giveUp.start(30000);
    while (form.isVisible())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);

    // The streamed messages are built only when a check fails, so front() is called only on a
    // non-empty container.
    EXPECT_TRUE(driver.unexpected.empty()) << driver.unexpected.front().toStdString();
    EXPECT_TRUE(driver.steps.empty())
        << "windows not seen, next: " << driver.steps.front().window.toStdString();
    EXPECT_EQ(form.outcome(), SetupOutcome::Completed);
    EXPECT_EQ(form.windowTitle(), "Install Trundle");
    EXPECT_EQ(form.findChild<QLabel*>("lb_Title")->text(), "Trundle Setup");
    EXPECT_EQ(form.findChild<QLabel*>("lb_Version")->text(), "Version: 3.0");
    EXPECT_FALSE(form.findChild<QLabel*>("img_Picture")->pixmap().isNull());
    EXPECT_EQ(infoText, "You may use Trundle.\nHave fun.");
    EXPECT_EQ(page1Button, "&Next >>");
    EXPECT_EQ(page1Notes, "Trundle's programs go here.");
    EXPECT_EQ(page1Dir.toStdString(), chosen);
    EXPECT_EQ(page2Button, "&Install");
    EXPECT_EQ(askText.toStdString(), "Setup has components that need be installed in \n" + dataDir);
    EXPECT_EQ(oldDate.size(), 10);
    EXPECT_EQ(newName, "data.cfg");
    EXPECT_EQ(ReadAll(chosen + "trundle"), "program");
    // data.cfg keeps the contents written during the create question, since the replace question
    // was answered No.
    EXPECT_EQ(ReadAll(dataDir + "data.cfg"), "my config");
    EXPECT_EQ(prompter.infos, std::vector<std::string>{"Setup is complete."});
    // The program named by AppToRun is opened from the chosen directory, not from APPDIR's
    // default.
    EXPECT_EQ(launcher.files, std::vector<std::string>{chosen + "trundle"});
    EXPECT_TRUE(prompter.warnings.empty());
}

// No INSTALL.INI is written, so the form shows one warning and closes itself.
TEST(SetupWindows, MissingInstallIniClosesTheMainWindow)
{
    TestPackage pkg;
    TestPrompter prompter;
    QtSetupUi ui(nullptr, prompter, DateFormatter("MM/dd/yyyy", "HH:mm"));
    SetupEnvironment env;
    env.setupDir = pkg.setupDirText();
    env.ui = &ui;
    TSetupRun run(env);
    TForm1 form(run);
    form.show();
    while (form.isVisible())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(form.outcome(), SetupOutcome::MissingIni);
    EXPECT_EQ(prompter.warnings, std::vector<std::string>{"ERROR!... INSTALL.INI Missing!"});
}

TEST(SetupWindows, ChooserFollowsTheTreeAndKeepsTheLeaf)
{
    TempDir t;
    const QString root = QString::fromStdString(t.path().string());
    QDir().mkpath(root + "/Apps/MyApp");
    QDir().mkpath(root + "/Programs");
    const TDebugLog debug((t.path() / "Debug.log").string());
    // Moving the tree changes the process's current directory, so it is saved here and restored
    // after the choosers.
    const QString savedDir = QDir::currentPath();
    {
        TPick_Dir chooser((t.path() / "Apps/MyApp/").string(), &debug);
        auto* edit = chooser.findChild<QLineEdit*>("e_Dir");
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text(), root + "/Apps/MyApp/");
        // The leaf of the proposed directory is kept: moving to Programs proposes Programs/MyApp/.
        chooser.moveTreeTo(root + "/Programs");
        EXPECT_EQ(edit->text(), root + "/Programs/MyApp/");
        EXPECT_EQ(QDir::currentPath(), root + "/Programs") << "the tree moves the current directory";
        chooser.moveTreeTo(root + "/Apps/MyApp");
        EXPECT_EQ(edit->text(), root + "/Apps/MyApp/") << "back at the start proposes the start again";
        // directory() still returns the start in the form it was given, with its trailing slash.
        chooser.moveTreeTo(root + "/Apps");
        EXPECT_EQ(chooser.directory(), (t.path() / "Apps/MyApp/").string());
        EXPECT_GT(chooser.findChild<QComboBox*>("DriveList")->count(), 0);
    }
    {
        // A starting directory that does not exist yet stays proposed as it is.
        TPick_Dir chooser((t.path() / "New/Sub/Trundle/").string(), &debug);
        EXPECT_EQ(chooser.findChild<QLineEdit*>("e_Dir")->text(), root + "/New/Sub/Trundle/");
        // The tree shows root, the deepest existing part of the proposed path.
        EXPECT_EQ(chooser.treeDirectory(), root);
    }
    QDir::setCurrent(savedDir);
    const std::string log = ReadAll(t.path() / "Debug.log");
    // The debug log must hold these two entries with CRLF line ends.
    EXPECT_NE(log.find("DirCheck1: Programs    DirWas: " + t.path().string() +
                       "/Programs\r\nDirCheck2: MyApp/\r\n"),
              std::string::npos)
        << log;
}

TEST(SetupWindows, RefusedPackageAndFullDiskAreShownAndEndTheRun)
{
    // A package naming a file outside its directory: one warning, the window closes.
    {
        TestPackage pkg;
        pkg.writeIni();
        pkg.writeMacros({{"APPDIR", "C:\\App\\"}});
        pkg.writeFiles({{"..\\victim.txt", 3, "APPDIR", ""}});
        TestPrompter prompter;
        QtSetupUi ui(nullptr, prompter, DateFormatter("MM/dd/yyyy", "HH:mm"));
        SetupEnvironment env;
        env.setupDir = pkg.setupDirText();
        env.ui = &ui;
        TSetupRun run(env);
        TForm1 form(run);
        // A Driver with no steps: seen stays empty only if no modal window came up before the form
        // closed.
        Driver driver;
        form.show();
        while (form.isVisible())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        EXPECT_EQ(form.outcome(), SetupOutcome::Refused);
        ASSERT_EQ(prompter.warnings.size(), 1u);
        EXPECT_NE(prompter.warnings[0].find("\"..\\victim.txt\""), std::string::npos) << prompter.warnings[0];
        EXPECT_TRUE(driver.seen.empty()) << "no page is shown";
    }

    // A member larger than the free space: the progress window says why and stays open
    // until the user closes it.
    TestPackage pkg;
    pkg.writeIni({{"AppTitle", "Trundle"}});
    pkg.writeMacros({{"APPDIR", "C:\\App\\"}});
    pkg.writeFiles({{"huge.bin", 0, "APPDIR", ""}});
    WriteZipDeclaringSize(pkg.archive(), "huge.bin", "tiny", uint64_t{1} << 62);
    TestPrompter prompter;
    QtSetupUi ui(nullptr, prompter, DateFormatter("MM/dd/yyyy", "HH:mm"));
    NoLaunch launcher;
    SetupEnvironment env;
    env.setupDir = pkg.setupDirText();
    env.home = pkg.home().string();
    env.ui = &ui;
    env.launcher = &launcher;
    TSetupRun run(env);
    ui.setDebugLog(&run.debugLog());
    TForm1 form(run);
    Driver driver;
    // Only the first page is answered; the progress window is left to the watch timer below.
    driver.steps = {{"TInitSetup", [](QWidget* w) { Click(w, "bt_Next"); }}};
    QString shown;
    QSize shownSize;
    QTimer watch;
    watch.setInterval(50);
    // Waits until the progress window is modal and a warning has been recorded. It then stops,
    // captures the label and window size, and presses Escape to close the window.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal->objectName() != "TInstall" || prompter.warnings.empty())
            return;
        watch.stop();
        shown = modal->findChild<QLabel*>("lb_Info")->text();
        shownSize = modal->size();
        Driver::Shoot(modal, "TInstall-diskfull");
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    watch.start();
    form.showMaximized();
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, [&] { QApplication::closeAllWindows(); });
    giveUp.start(30000);
    while (form.isVisible())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);

    EXPECT_EQ(form.outcome(), SetupOutcome::Aborted);
    EXPECT_EQ(prompter.warnings, std::vector<std::string>{"Error Unzipping Files!"});
    EXPECT_EQ(prompter.infos, std::vector<std::string>{"Installation Aborted"});
    EXPECT_TRUE(shown.startsWith("Not enough free space for huge.bin")) << shown.toStdString();
    EXPECT_LE(shownSize.width(), 800) << "the reason wraps instead of widening the window";
    // Nothing is launched after an aborted run.
    EXPECT_TRUE(launcher.files.empty());
}
