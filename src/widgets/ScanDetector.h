#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <optional>

class QLineEdit;

namespace rs {

// The number of a scanned code of the form prefix + digits ("PJ-123",
// "YW-15"; the prefix in any case); nothing for any other text.
std::optional<qint64> scannedNumber(const QString& code, const QString& prefix);

// Tells a barcode scanner from the clerk in a line edit. A scanner types the
// code key by key a few milliseconds apart and ends it with Enter; a person
// types far slower. Such a burst ending in Enter is taken by the detector:
// the box shows the code and scanned(code) is emitted instead of the box's
// own Enter. Anything typed by hand reaches the box as before.
class ScanDetector : public QObject {
    Q_OBJECT
  public:
    // Keys at most maxGapMs apart make a burst; a code has minLength
    // characters at least.
    explicit ScanDetector(QLineEdit* edit, int maxGapMs = 40, int minLength = 3);

    // Every Enter is a scan (a box meant for the scanner, where a code
    // typed by hand counts the same).
    void takeEveryEnter(bool every) { every_ = every; }

  signals:
    void scanned(const QString& code);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QLineEdit* edit_;
    int maxGapMs_;
    int minLength_;
    bool every_ = false;
    QString burst_;
    QElapsedTimer sinceKey_;
};

}  // namespace rs
