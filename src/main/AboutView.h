// The About box's widgets: a drawn backdrop and the release notes.
#pragma once

#include <QDialog>

class QTextEdit;

namespace vx {

class About;

class AboutView : public QDialog {
    Q_OBJECT
public:
    explicit AboutView(About& form, QWidget* parent = nullptr);
    QTextEdit* notes() const { return notes_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void done(int result) override;

private:
    About& form_;
    QTextEdit* notes_ = nullptr;
};

} // namespace vx
