/*
 * Builds the modal one-line entry dialog: a prompt label, a line edit preset with the given value,
 * and OK and Cancel buttons, each placed by hand in dialog units rather than by a layout. OK
 * accepts and Cancel rejects; the caller then reads the entry with text().
 */
#include "platform/GetStringDlg.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

TGetStringDlg::TGetStringDlg(const QString& caption, const QString& prompt, const QString& value,
                             QChar passwordChar, int maxLength, QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("TGetStringDlg"));
    setWindowTitle(caption);
    setModal(true);

    const QFontMetrics fm(font());
    const double avg =
        fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52.0;
    // Units are converted to pixels and rounded to the nearest pixel. With avg 7.0, hu(164) = 164
    // * 7 / 4 + 0.5 = 287.5, giving 287 pixels; with a 16-pixel font height, vu(8) = 16.
    const auto hu = [avg](int units) { return static_cast<int>(units * avg / 4.0 + 0.5); };
    const auto vu = [&fm](int units) { return static_cast<int>(units * fm.height() / 8.0 + 0.5); };

    m_prompt = new QLabel(prompt, this);
    m_prompt->setObjectName(QStringLiteral("Prompt"));
    m_prompt->move(hu(8), vu(8));
    m_prompt->resize(hu(164), vu(10));

    m_edit = new QLineEdit(value, this);
    m_edit->setObjectName(QStringLiteral("Edit"));
    // A zero or negative maxLength falls back to 255 characters.
    m_edit->setMaxLength(maxLength > 0 ? maxLength : 255);
    m_edit->setGeometry(hu(8), vu(19), hu(164), vu(12));
    if (!passwordChar.isNull()) {
        m_edit->setEchoMode(QLineEdit::Password);
        // The style sheet property takes the mask as a Unicode code point, hence unicode().
        m_edit->setStyleSheet(QStringLiteral("lineedit-password-character: %1;").arg(passwordChar.unicode()));
    }
    m_prompt->setBuddy(m_edit);

    m_ok = new QPushButton(tr("&OK"), this);
    m_ok->setObjectName(QStringLiteral("OKButton"));
    m_ok->setDefault(true);
    m_ok->setGeometry(hu(38), vu(41), hu(50), vu(14));
    m_cancel = new QPushButton(tr("&Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("CancelButton"));
    m_cancel->setGeometry(hu(92), vu(41), hu(50), vu(14));
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    setFixedSize(hu(180), vu(63));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    m_edit->setFocus();
    // The preset text is selected, so typing replaces it.
    m_edit->selectAll();
}

QString TGetStringDlg::text() const
{
    return m_edit->text();
}
