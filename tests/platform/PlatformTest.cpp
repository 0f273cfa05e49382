/*
 * Checks several platform helpers: Windows-1252 conversion both ways, the page HelpWindow picks
 * for a topic number, how QtLauncher starts a program with a parameter string and reports missing
 * files, and the setup of the one-line entry dialog. The launcher tests write shell scripts into a
 * temporary directory, mark them owner-executable, and wait up to five seconds for the files those
 * scripts leave behind.
 */
#include "platform/HelpWindow.h"
#include "platform/QtLauncher.h"
#include "platform/QtText.h"
#include "tests/platform/QtTestApp.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Adds the owner-execute bit to whatever permissions the new file got, and only when asked.
void WriteFile(const QString& path, const QByteArray& bytes, bool executable = false)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    if (executable)
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
}

TEST(QtText, Windows1252RoundTrip)
{
    // Bytes 0xE9, 0x80, 0x93 and 0x94 are é, the euro sign and the curly quotes in Windows-1252;
    // the round trip must give the same bytes back.
    const std::string bytes = "Caf\xE9 \x80 \x93quoted\x94";
    const QString text = FromCp1252(bytes);
    EXPECT_EQ(text, QString::fromUtf8("Café € “quoted”"));
    EXPECT_EQ(ToCp1252(text), bytes);
    // A character outside the code page becomes a single '?'.
    EXPECT_EQ(ToCp1252(QString::fromUtf8("日")), "?");
}

TEST(HelpWindow, TopicWithoutPageOpensTheContents)
{
    QTemporaryDir dir;
    WriteFile(dir.filePath("index.html"), "<h1>Contents</h1>");
    WriteFile(dir.filePath("120.html"), "<h1>Main window</h1>");
    EXPECT_EQ(HelpWindow::PageFor(dir.path(), 120), dir.filePath("120.html"));
    // A topic with no numbered page falls back to index.html.
    EXPECT_EQ(HelpWindow::PageFor(dir.path(), 999), dir.filePath("index.html"));

    HelpWindow help(dir.path());
    help.showTopic(175);
    EXPECT_EQ(help.currentPage(), dir.filePath("index.html"));
    help.showTopic(120);
    EXPECT_EQ(help.currentPage(), dir.filePath("120.html"));
}

TEST(QtLauncher, StartsProgramWithParametersSplitAsCommandLine)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("args.txt");
    const QString script = dir.filePath("wcView.exe");
    // The script prints each argument in brackets, one per line, then the working directory. The
    // output shows how the parameter string was split and where the program ran.
    WriteFile(script,
              QByteArray("#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done > '") + out.toUtf8() +
                  "'\npwd >> '" + out.toUtf8() + "'\n",
              true);
    QtLauncher launcher;
    // A result of 32 or more means success, as with ShellExecute. The string 3 "two words" must
    // become two arguments, the quoted one kept whole.
    EXPECT_GE(launcher.open(script.toStdString(), "3 \"two words\"", ""), 32);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QFile f(out);
            return f.open(QIODevice::ReadOnly) && f.readAll().count('\n') >= 3;
        },
        5000));
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    EXPECT_EQ(lines[0], "[3]");
    EXPECT_EQ(lines[1], "[two words]");
    // Compared as canonical paths so that symbolic links in the temporary path do not matter. The
    // script's own directory must be its working directory.
    EXPECT_EQ(QDir(QString::fromUtf8(lines[2])).canonicalPath(), QDir(dir.path()).canonicalPath());
}

TEST(QtLauncher, MissingFileReportsNotFound)
{
    QTemporaryDir dir;
    QtLauncher launcher;
    EXPECT_EQ(launcher.open(dir.filePath("kvpm.exe").toStdString(), "", ""), leFileNotFound);
    // A missing file in an existing directory and a file under a missing directory get different
    // codes.
    EXPECT_EQ(launcher.open(dir.filePath("nodir/kvpm.exe").toStdString(), "", ""), lePathNotFound);
}

TEST(QtLauncher, ExeNameFindsProgramWithoutExtension)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("ran.txt");
    WriteFile(dir.filePath("kvfm"), QByteArray("#!/bin/sh\necho ran > '") + out.toUtf8() + "'\n", true);
    QtLauncher launcher;
    // Asked for kvfm.exe, the launcher runs the file kvfm, which has no extension.
    EXPECT_GE(launcher.open(dir.filePath("kvfm.exe").toStdString(), "", ""), 32);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(out); }, 5000));
}

} // namespace

#include "platform/GetStringDlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

TEST(GetStringDlg, OneLineEntryBox)
{
    TGetStringDlg dlg(QStringLiteral("Password Protected"), QStringLiteral("Enter Password"),
                      QStringLiteral("x"), QLatin1Char('*'), 255);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Password Protected"));
    auto* edit = dlg.findChild<QLineEdit*>(QStringLiteral("Edit"));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->maxLength(), 255);
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dlg.findChild<QLabel*>(QStringLiteral("Prompt"))->text(), QStringLiteral("Enter Password"));
    EXPECT_TRUE(dlg.findChild<QPushButton*>(QStringLiteral("OKButton"))->isDefault());
    EXPECT_EQ(dlg.findChild<QPushButton*>(QStringLiteral("OKButton"))->text(), QStringLiteral("&OK"));
    EXPECT_EQ(dlg.findChild<QPushButton*>(QStringLiteral("CancelButton"))->text(), QStringLiteral("&Cancel"));
    // 180 x 63 dialog units: wider than high, about 2.9 : 1 for usual fonts.
    EXPECT_GT(dlg.width(), 2 * dlg.height());
    edit->setText(QStringLiteral("Secret"));
    EXPECT_EQ(dlg.text(), QStringLiteral("Secret"));

    // A null QChar as the mask gives normal echo, and the last argument again becomes the edit's
    // maxLength.
    TGetStringDlg plain(QStringLiteral("New password"), QStringLiteral("Password"), QString(), QChar(), 31);
    EXPECT_EQ(plain.findChild<QLineEdit*>(QStringLiteral("Edit"))->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(plain.findChild<QLineEdit*>(QStringLiteral("Edit"))->maxLength(), 31);
}

} // namespace
