#pragma once
// TMainForm, "Quorra Deluxe Configuration": the four pages that edit dozera.cfg, the five
// list files and Keywords.lst. The window only wires controls; the files are QuorraConfig's.

#include "qracfg/QuorraConfig.h"

#include <QTimer>
#include <QWidget>

#include <array>

class FileChooser;
class Prompter;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TQracfgHelp;
class TRadioGroup;

class TMainForm : public QWidget
{
    Q_OBJECT
public:
    static constexpr int QuitDelayMs = 500;
    static constexpr int HelpContext = 105;

    // dir: the directory of the files. The files are loaded here and again when shown.
    TMainForm(const std::string& dir, Prompter& prompter, FileChooser& chooser, QWidget* parent = nullptr);
    ~TMainForm() override;

    const QuorraConfig& config() const { return m_config; }
    const QTimer& quitTimer() const { return m_quitTimer; }

    // Loading: steps of the window's creation and of its showing; false when it failed and
    // the quit timer runs.
    bool loadFiles();

signals:
    // The window closed; the program ends.
    void closed();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildGeneralPage(QWidget* page);
    void buildDisplayFilesPage(QWidget* page);
    void buildOtherPathsPage(QWidget* page);
    void buildKeywordsPage(QWidget* page);
    QGroupBox* buildDisplayGroup(const QString& title, QuorraPath first, const QString& dialogKind,
                                 const QString& filter);
    QLineEdit* makeEdit(const char* name);
    void addList(QuorraList list, const char* comboName, const char* labelName, const QString& caption,
                 QGridLayout* grid, int row);

    void showValues(const QuorraValues& values);
    QuorraValues takeValues() const;
    void updateCount(QuorraList list);
    void setModified();

    void bt_SaveClick();
    void bt_SaveKeywordsClick();
    void bt_CancelClick();
    // Asks about unsaved keywords before the window closes; false when it must stay open.
    bool settleKeywords();
    void bt_AboutClick();
    void bt_HelpClick();
    void browseClick(QuorraPath field, const QString& title, const QString& filter);
    void listReturnPressed(QuorraList list);
    void listSelect(QuorraList list, int index);

    QuorraConfig m_config;
    Prompter& m_prompter;
    FileChooser& m_chooser;
    std::vector<std::string> m_loaded; // dozera.cfg as last loaded
    QTimer m_quitTimer;
    bool m_shownOnce = false;

    QTabWidget* m_pages = nullptr;
    QLineEdit* e_Title = nullptr;
    QLineEdit* e_Path = nullptr;
    QLineEdit* e_ConfNum = nullptr;
    QLineEdit* e_NumDrops = nullptr;
    TRadioGroup* rg_DisplayName = nullptr;
    TRadioGroup* rg_DisplayTime = nullptr;
    std::array<QLineEdit*, QuorraPathCount> m_pathEdits{};
    std::array<QComboBox*, QuorraListCount> m_lists{};
    std::array<QLabel*, QuorraListCount> m_counts{};
    QPlainTextEdit* m_keywords = nullptr;
    QPushButton* bt_SaveKeywords = nullptr;
    QPushButton* bt_About = nullptr;
    QPushButton* bt_Cancel = nullptr;
    QPushButton* bt_Help = nullptr;
    QPushButton* bt_Save = nullptr;
    TQracfgHelp* m_help = nullptr;
};
