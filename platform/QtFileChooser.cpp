#include "platform/QtFileChooser.h"

#include <QFileDialog>

namespace {
bool Take(const QString& chosen, std::string& path)
{
    if (chosen.isEmpty())
        return false;
    path = chosen.toStdString();
    return true;
}
} // namespace

bool QtFileChooser::openFile(const std::string& title, const std::string& dir, const std::string& filter,
                             std::string& path)
{
    return Take(QFileDialog::getOpenFileName(m_parent, QString::fromStdString(title),
                                             QString::fromStdString(dir), QString::fromStdString(filter)),
                path);
}

bool QtFileChooser::saveFile(const std::string& title, const std::string& dir, const std::string& filter,
                             std::string& path)
{
    return Take(QFileDialog::getSaveFileName(m_parent, QString::fromStdString(title),
                                             QString::fromStdString(dir), QString::fromStdString(filter)),
                path);
}

bool QtFileChooser::chooseDirectory(const std::string& title, const std::string& dir, std::string& path)
{
    return Take(QFileDialog::getExistingDirectory(m_parent, QString::fromStdString(title),
                                                  QString::fromStdString(dir)),
                path);
}
