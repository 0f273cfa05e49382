#pragma once
// The help window: HTML pages of our own, one per topic number (<dir>/<topic>.html); a topic
// without a page opens the contents (<dir>/index.html).

#include <QWidget>

class QKeyEvent;
class QTextBrowser;

class HelpWindow : public QWidget
{
    Q_OBJECT
public:
    explicit HelpWindow(QString helpDir, QWidget* parent = nullptr);

    // The page shown for a topic: its own page when there is one, else the contents.
    static QString PageFor(const QString& helpDir, int topic);

    // Shows the window at the topic and brings it forward.
    void showTopic(int topic);
    int topic() const { return m_topic; }
    QString currentPage() const;
    const QString& helpDir() const { return m_dir; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The first time: beside the window that opened it, on the same screen.
    void placeBesideParent();

    QString m_dir;
    bool m_placed = false;
    int m_topic = 0;
    QTextBrowser* m_browser;
};
