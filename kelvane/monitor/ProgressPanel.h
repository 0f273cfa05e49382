#pragma once
// The second panel of StatusBar1, drawn by the program: a blue bar from the left edge to
// width × done / total (rounded to the nearest pixel) with white text, or the window colour
// when cleared.

#include <QWidget>

class ProgressPanel : public QWidget
{
    Q_OBJECT
public:
    explicit ProgressPanel(QWidget* parent = nullptr);

    void setProgress(int done, int total);
    void clear();
    bool active() const { return m_total > 0; }
    // Pixels filled for the current progress in the current width.
    int filledWidth() const;
    static int FilledWidth(int width, int done, int total);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_done = 0;
    int m_total = 0;
};
