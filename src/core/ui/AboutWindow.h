#pragma once

#include <QDialog>

namespace rs {

class AppContext;
struct Session;

// The about window: version, footer, a button that opens the shop software's
// home page from the installation settings.
class AboutWindow : public QDialog {
    Q_OBJECT
  public:
    AboutWindow(AppContext& ctx, Session& session, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void visitHomepage();

    AppContext& ctx_;
    QString homepage_;
};

}  // namespace rs
