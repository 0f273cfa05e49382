#pragma once
// TPropForm, "View Properties": how the main window looks. The rules of what it shows and
// what OK writes back are DisplayProperties'; this window only turns them into controls.

#include "kelvane/panel/DisplayProperties.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

class TPropForm : public QDialog
{
    Q_OBJECT
public:
    // settings: the main window's display settings; OK writes them back.
    explicit TPropForm(DisplaySettings& settings, QWidget* parent = nullptr);

    bool changed() const { return m_changed; }
    // Whether the dialog shows its own hints.
    bool hintsShown() const { return m_hints; }

    void FormShow();
    void BitBtn1Click();

private:
    PropFormValues values() const;
    void setHints(bool on);
    void markChanged() { m_changed = true; }

    DisplaySettings& m_settings;
    bool m_changed = false;
    bool m_hints = true;

    QCheckBox* m_winOnTop;
    QCheckBox* m_hintsOn;
    QGroupBox* m_displayFields;
    QButtonGroup* m_displayFieldsGroup;
    QGroupBox* m_nodeDoubleClick;
    QButtonGroup* m_nodeDoubleClickGroup;
    QCheckBox* m_lastCallerList;
    QCheckBox* m_userNotes;
    QLineEdit* m_maxNodes;
    QPushButton* m_ok;
};
