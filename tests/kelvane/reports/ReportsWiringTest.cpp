// The Reports command of the real main window, offscreen and without the login: the lock,
// the node poll stopped while the dialog is open, the short date switch.
#include "ReportFixture.h"

#include "kelvane/monitor/Form1.h"
#include "kelvane/reports/ReportsWiring.h"
#include "kelvane/reports/UserReport.h"
#include "platform/SoundPlayer.h"

#include <QAction>
#include <QComboBox>
#include <QTimer>

#include "tests/platform/QtTestApp.h"

namespace kvtest {
namespace {

class Silent : public SoundPlayer
{
public:
    void play(const std::string&) override {}
};

using Wiring = ReportFixture;

TEST_F(Wiring, ReportsOpensBehindTheLockWithThePollStopped)
{
    Silent sounds;
    TForm1 form(
        FormServices{*board, prompter, launcher, sounds, clock, programDir, dataDir, iniFile, QString()});
    bool allow = false;
    int asked = 0;
    ReportsWiring wiring(form, {*board, prompter, chooser, launcher, clock, iniFile, [&] {
                                    ++asked;
                                    return allow;
                                }});
    QAction* reports = form.action(QStringLiteral("miReports"));
    ASSERT_NE(reports, nullptr);
    EXPECT_TRUE(reports->isEnabled());

    int shown = 0;
    bool pollWhileOpen = true;
    std::string pictureWhileOpen;
    wiring.setShowDialog([&](TUserReport& dialog) {
        ++shown;
        pollWhileOpen = form.pollTimer()->isActive();
        dialog.show();
        // Offering the date list switches the program's short date for the rest of the run.
        dialog.findChild<QComboBox*>(QStringLiteral("Match_Field"))
            ->setEditText(QStringLiteral("Logon Time"));
        pictureWhileOpen = form.dateFormatter().shortDatePicture();
        chooser.queue(path("r.txt"));
        dialog.builder().Add("City");
        dialog.SaveReportClick();
    });

    form.pollTimer()->start(60000);
    reports->trigger(); // the lock refuses: no dialog
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(shown, 0);
    EXPECT_TRUE(form.pollTimer()->isActive());

    allow = true;
    reports->trigger();
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(pollWhileOpen);
    EXPECT_TRUE(form.pollTimer()->isActive()); // started again after the dialog
    EXPECT_EQ(pictureWhileOpen, "M/d/yy");
    EXPECT_EQ(form.dateFormatter().shortDatePicture(), "M/d/yy");
    // The report file is remembered beyond the dialog.
    EXPECT_EQ(wiring.rememberedFile(), path("r.txt"));
    EXPECT_TRUE(fs::exists(path("r.txt")));

    // A poll that was not running is not started by the dialog.
    form.pollTimer()->stop();
    reports->trigger();
    EXPECT_FALSE(form.pollTimer()->isActive());
}

} // namespace
} // namespace kvtest
