#pragma once
// TuProperties, "User Properties for <account>": one board account on six pages. What the
// boxes show and what is stored is UserProperties'; this window only moves texts between its
// controls and that class. Enter is OK, Escape and the close box are Cancel.

#include "kelvane/users/UserBoxes.h"

#include <QDialog>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class UserProperties;

class TuProperties : public QDialog
{
    Q_OBJECT
public:
    explicit TuProperties(UserProperties& logic, QWidget* parent = nullptr);
    ~TuProperties() override;

    // The box of a text, number, date or value (null for check boxes) and the check box.
    QLineEdit* edit(Box box) const { return m_edits[static_cast<std::size_t>(box)]; }
    QCheckBox* checkBox(Box box) const { return m_checks[static_cast<std::size_t>(box)]; }
    QTabWidget* pages() const { return m_pages; }
    QComboBox* accessProfile() const { return m_accessProfile; }
    QComboBox* security() const { return m_security; }
    QPlainTextEdit* notes() const { return m_notes; }
    QLabel* ageLabel() const { return m_age; }
    QLabel* notesLabel() const { return m_notesLabel; }

    // Every box's contents as they stand.
    UserForm form() const;

    // Opens the help window at a topic (F1).
    void setHelp(std::function<void(int)> showHelp) { m_showHelp = std::move(showHelp); }
    static constexpr int HelpTopic = 280;

    // The handlers.
    void FormShow();
    void BitBtnOKClick();
    void BitBtnCancelClick();
    void b_UserDeleteClick();
    void b_passwordClick();
    void cb_WordWrapClick();
    void cb_TabsClick();

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildGeneral();
    QWidget* buildLocation();
    QWidget* buildPreferences();
    QWidget* buildFileStatistics();
    QWidget* buildAndMore();
    QWidget* buildNotes();
    // The caption label and the control of a box, added to a form layout.
    void addBox(class QFormLayout* form, Box box, QWidget* parent);
    QWidget* spinBox(Box box, QLineEdit* edit, QWidget* parent);
    void step(Box box, int direction);
    void changed();
    void syncSecurity();

    UserProperties& m_logic;
    bool m_shown = false;
    bool m_filling = false;
    std::function<void(int)> m_showHelp;

    std::array<QLineEdit*, BoxCount> m_edits{};
    std::array<QCheckBox*, BoxCount> m_checks{};
    QTabWidget* m_pages = nullptr;
    QLabel* m_age = nullptr;
    QComboBox* m_accessProfile = nullptr;
    QComboBox* m_security = nullptr;
    QLabel* m_notesLabel = nullptr;
    QPlainTextEdit* m_notes = nullptr;
    QCheckBox* m_wordWrap = nullptr;
    QCheckBox* m_tabs = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_password = nullptr;
};
