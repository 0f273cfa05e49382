#pragma once
// TCtrForm: the "Web Page Counters" dialog. The list lv_Counters (columns "Name", "Count",
// "Previous"; each line carries its record position), the boxes of the chosen counter, the
// hidden label of its record number, and the buttons "&Add", "&Delete", "&Close", "&Save"
// (shown from the first edit of a box) and "&Reset All Counters to:" with its value box.
// The register and the counter files are reached through TCounterData.

#include "kelvane/counters/CounterData.h"

#include <QDialog>

#include <string>

class FileChooser;
class Prompter;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class TCtrForm : public QDialog
{
    Q_OBJECT
public:
    // wcHomeDir: the board's home directory; the chooser starts in its "data" folder.
    TCtrForm(TCounterData& data, Prompter& prompter, FileChooser& chooser, std::string wcHomeDir,
             QWidget* parent = nullptr);

    // ---- handlers ----
    void FormShow();
    void lv_CountersClick();
    void e_CounterNameChange();
    void b_AddClick();
    void b_SaveClick();
    void b_DeleteClick();
    void b_ResetClick();
    void b_CloseClick();

    QTreeWidget* list() const { return m_list; }
    QPushButton* saveButton() const { return m_save; }
    QLabel* recordLabel() const { return m_recNo; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QTreeWidgetItem* addLine(const CounterLine& line);
    void selectLine(QTreeWidgetItem* item);
    void clearBoxes();
    // Sets a box's text without counting as an edit.
    void setBox(QLineEdit* box, const QString& text);

    TCounterData& m_data;
    Prompter& m_prompter;
    FileChooser& m_chooser;
    std::string m_wcHomeDir;
    bool m_shown = false;
    bool m_filling = false;

    QTreeWidget* m_list = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_path = nullptr;
    QLineEdit* m_current = nullptr;
    QLineEdit* m_previous = nullptr;
    QLineEdit* m_resetValue = nullptr;
    QLabel* m_recNo = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_close = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_reset = nullptr;
};
