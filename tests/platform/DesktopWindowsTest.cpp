// The help window beside its owner, and the open dialog's filter of programs.

#include "platform/HelpWindow.h"
#include "platform/QtFileChooser.h"

#include "tests/platform/QtTestApp.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Writes a one-byte file, then sets the exact permission bits after closing it, so that the mode
// does not depend on the umask. A failed ASSERT here returns only from this helper.
void Write(const QString& path, QFileDevice::Permissions perms)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    ASSERT_TRUE(f.setPermissions(perms));
}

TEST(HelpWindowPlace, OpensBesideTheMainWindowAndEscapeClosesIt)
{
    QTemporaryDir dir;
    Write(dir.filePath("index.html"), QFile::ReadOwner | QFile::WriteOwner);
    QMainWindow main;
    main.setGeometry(10, 60, 180, 300); // room on its right on the 800 by 600 test screen
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));

    auto* help = new HelpWindow(dir.path(), &main);
    // The directory holds only index.html; this test checks where the window goes, not which page
    // it shows.
    help->showTopic(120);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
    // Not over the main window: beside it.
    EXPECT_FALSE(help->frameGeometry().intersects(main.frameGeometry()))
        << help->frameGeometry().x() << "," << help->frameGeometry().y();
    // Beyond not overlapping, the help window's frame must start at the same height as the main
    // window's.
    EXPECT_EQ(help->frameGeometry().top(), main.frameGeometry().top());

    // Escape goes to whichever widget has focus once the help window is active, so the key reaches
    // it through normal focus routing.
    QApplication::setActiveWindow(help);
    ASSERT_TRUE(QTest::qWaitForWindowActive(help));
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, Qt::Key_Escape);
    EXPECT_FALSE(help->isVisible());
}

// Counts the rows in the dialog's list view whose first-column text equals name, under the view's
// root index, which is the shown directory. It returns -1 when no child named listView exists,
// which fails both the callers' checks for 1 and for 0.
int VisibleFiles(QFileDialog& dialog, const QString& name)
{
    auto* view = dialog.findChild<QAbstractItemView*>(QStringLiteral("listView"));
    if (!view)
        return -1;
    int found = 0;
    const QAbstractItemModel* model = view->model();
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < model->rowCount(root); ++row)
        if (model->index(row, 0, root).data().toString() == name)
            ++found;
    return found;
}

TEST(OpenDialogPrograms, ShowsExecutableFilesAndIsWideEnough)
{
    QTemporaryDir dir;
    Write(dir.filePath("mailer"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    Write(dir.filePath("readme.txt"), QFile::ReadOwner | QFile::WriteOwner);
    Write(dir.filePath("TOOL.EXE"), QFile::ReadOwner | QFile::WriteOwner);
    // Three filters separated by ";;". The first, "Programs (*)", matches every name by its
    // pattern, yet the test expects only mailer, the one file with the owner-execute bit, to show
    // under it.
    const QString filter = QStringLiteral("Programs (*);;*.EXE (*.EXE *.exe);;All Files (*)");
    std::unique_ptr<QFileDialog> dialog(
        QtFileChooser::MakeOpenDialog(nullptr, QStringLiteral("Choose application..."), dir.path(), filter));
    dialog->show();
    // The width is checked right after show(), against 860 pixels.
    EXPECT_GE(dialog->width(), 860);
    EXPECT_EQ(dialog->selectedNameFilter(), QStringLiteral("Programs (*)"));
    // The dialog reads the directory in the background.
    EXPECT_TRUE(QTest::qWaitFor([&] { return VisibleFiles(*dialog, QStringLiteral("mailer")) == 1; }, 5000));
    EXPECT_EQ(VisibleFiles(*dialog, QStringLiteral("readme.txt")), 0);
    EXPECT_EQ(VisibleFiles(*dialog, QStringLiteral("TOOL.EXE")), 0);

    // The sysop picks another filter in the dialog's filter box.
    auto* filters = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(filters, nullptr);
    // Index 2 is "All Files (*)". Under it readme.txt appears and mailer stays, so hiding
    // non-executables belongs to the first filter alone.
    filters->setCurrentIndex(2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return VisibleFiles(*dialog, QStringLiteral("readme.txt")) == 1; }, 5000));
    EXPECT_EQ(VisibleFiles(*dialog, QStringLiteral("mailer")), 1);
}

} // namespace
