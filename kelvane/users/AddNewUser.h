#pragma once
// TAddNewUser, "Add New User": the name, primary security profile and password of a new
// account. What "&Add" does is NewUserAdder's; this window only moves the three texts. The
// result is Ok (added and made current), Abort (not added, a message was shown) or Cancel.

#include <QDialog>

#include <functional>

class NewUserAdder;
class QComboBox;
class QLineEdit;
class QPushButton;

class TAddNewUser : public QDialog
{
    Q_OBJECT
public:
    enum Result { Cancel = QDialog::Rejected, Ok = QDialog::Accepted, Abort = 3 };

    explicit TAddNewUser(NewUserAdder& adder, QWidget* parent = nullptr);

    QLineEdit* nameBox() const { return m_name; }
    QComboBox* securityBox() const { return m_security; }
    QLineEdit* passwordBox() const { return m_password; }
    QPushButton* addButton() const { return m_add; }

    // Opens the help window at a topic (F1).
    void setHelp(std::function<void(int)> showHelp) { m_showHelp = std::move(showHelp); }
    static constexpr int HelpTopic = 290;

    void FormShow();
    void nb_AddClick();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    NewUserAdder& m_adder;
    bool m_shown = false;
    std::function<void(int)> m_showHelp;
    QLineEdit* m_name;
    QComboBox* m_security;
    QLineEdit* m_password;
    QPushButton* m_add;
    QPushButton* m_cancel;
};
