#pragma once

#include <QDialog>
#include <QWidget>
#include <optional>

#include "jobs/JobSignature.h"

class QLabel;
class QPushButton;

namespace rs {

class AppContext;

// A box the customer signs in with the mouse, a pen tablet or a finger on
// a touch screen; it keeps the strokes as drawn.
class SignaturePad : public QWidget {
    Q_OBJECT
  public:
    explicit SignaturePad(QWidget* parent = nullptr);

    SignatureStrokes strokes() const;
    bool isEmpty() const { return strokes().isEmpty(); }
    void clear();
    QSize sizeHint() const override { return {600, 200}; }

  signals:
    void changed();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void tabletEvent(QTabletEvent* event) override;
    bool event(QEvent* event) override;

  private:
    void begin(const QPointF& at);
    void extend(const QPointF& at);
    void end();

    QVector<QPolygonF> strokes_;
    bool drawing_ = false;
};

// 客户签名: the pad with what the customer signs for above it; 清除
// (Delete) starts again, 确定 (Enter) takes the signature, 取消 (Esc)
// leaves without one.
class SignatureDialog : public QDialog {
    Q_OBJECT
  public:
    SignatureDialog(AppContext& ctx, const QString& statement, QWidget* parent = nullptr);

    SignaturePad* pad() const { return pad_; }
    SignatureStrokes strokes() const;
    // 确定 without a stroke asks the customer to sign.
    void accept() override;

  private:
    AppContext& ctx_;
    SignaturePad* pad_ = nullptr;
};

// The statement the customer signs for at intake (the shop's terms, when it
// has any) and at pickup.
QString signatureStatement(SignatureOccasion occasion, const QString& shopTerms);

// Asks for the customer's signature; nothing when the clerk gave up.
std::optional<SignatureStrokes> askSignature(AppContext& ctx, SignatureOccasion occasion,
                                             const QString& shopTerms, QWidget* parent);

}  // namespace rs
