#pragma once
// QRACFG's help window: HTML pages built into the program, one per topic number
// (105.html ...); a topic without a page opens the contents (index.html).

#include <QDialog>

class QTextBrowser;

class TQracfgHelp : public QDialog
{
    Q_OBJECT
public:
    explicit TQracfgHelp(QWidget* parent = nullptr);

    // The page of a topic: its own page when there is one, else the contents.
    static QString PageFor(int topic);

    void showTopic(int topic);
    QString currentPage() const;

private:
    QTextBrowser* m_browser;
};
