#pragma once
// TUserReport: the User Reports dialog. It shows the report builder's state (the field list,
// the report list, the six report buttons, the match boxes, the output choice) and turns
// clicks into the builder's calls; the report itself is written by the builder's engine while
// the middle status panel shows the progress.

#include "kelvane/reports/ReportBuilder.h"

#include <QDialog>

#include <array>
#include <functional>
#include <memory>

class ProgressPanel;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QToolButton;

class TUserReport : public QDialog, private ReportBuilderView
{
    Q_OBJECT
public:
    // services.view is set to the dialog itself. showHelp opens a help topic.
    TUserReport(ReportBuilderServices services, std::function<void(int)> showHelp, QWidget* parent = nullptr);
    ~TUserReport() override;

    ReportBuilder& builder() { return *m_builder; }
    QString statusText() const;
    ProgressPanel* progressPanel() const { return m_progress; }

    // Handlers, named after their controls.
    void FormShow();
    void ListBox1DblClick();
    void ListBox2DblClick();
    void AddClick();
    void RemoveClick();
    void AddAllClick();
    void RemoveAllClick();
    void ReportClick(int n, bool rightButton);
    void Match_FieldChange();
    void Button1Click();
    void SaveReportClick();
    void ViewReportClick();
    void ViewReportMouseDown(); // the right button: the viewer chooser
    void btnCloseClick();
    void SpeedButton1Click();

    static constexpr int HelpTopic = 210;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // ReportBuilderView
    void setStatusText(const std::string& text) override;
    void setProgress(int done, int total) override;
    void clearProgress() override;

    void showLists();
    void showButtons();
    void showMatch();
    void takeMatch();
    void takeLayout();
    void hint(QWidget* widget, const char* text);

    std::unique_ptr<ReportBuilder> m_builder;
    std::function<void(int)> m_showHelp;
    bool m_shown = false;
    int m_progressPixels = -1;
    std::vector<std::pair<QObject*, std::string>> m_hints;

    QListWidget* m_fieldList = nullptr;
    QListWidget* m_reportList = nullptr;
    std::array<QPushButton*, ReportBuilder::ButtonCount> m_reportButtons{};
    QPushButton* m_add = nullptr;
    QPushButton* m_remove = nullptr;
    QPushButton* m_addAll = nullptr;
    QPushButton* m_removeAll = nullptr;
    QComboBox* m_matchField = nullptr;
    QComboBox* m_matchOperator = nullptr;
    QComboBox* m_matchValue = nullptr;
    QPushButton* m_matchAll = nullptr;
    QGroupBox* m_output = nullptr;
    std::array<QRadioButton*, 3> m_layouts{};
    QPushButton* m_save = nullptr;
    QPushButton* m_view = nullptr;
    QPushButton* m_close = nullptr;
    QToolButton* m_help = nullptr;
    QStatusBar* m_statusBar = nullptr;
    QLabel* m_status = nullptr;
    ProgressPanel* m_progress = nullptr;
    QLabel* m_thirdPanel = nullptr;
};
