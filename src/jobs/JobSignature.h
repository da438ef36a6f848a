#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QPolygonF>
#include <QSize>
#include <QString>
#include <QVector>
#include <optional>

#include "core/db/Result.h"

namespace rs {

class Database;

// When the customer signed: at intake, agreeing to the shop's terms as
// printed; at pickup, having received the machine.
enum class SignatureOccasion { Intake, Pickup };

// "接机", "取机": what 维修签名.场合 stores.
QString signatureOccasionName(SignatureOccasion occasion);

// A signature as drawn: its strokes in the pad's coordinates and the pad's
// size, so that the picture can be drawn again at any size.
struct SignatureStrokes {
    QSize area;
    QVector<QPolygonF> strokes;

    bool isEmpty() const;
    bool operator==(const SignatureStrokes&) const = default;
};

// The strokes as the stored text: "W H;x,y x,y …;x,y …" in whole pixels of
// the pad; nothing when the text is not of that form.
QString signatureStrokesText(const SignatureStrokes& strokes);
std::optional<SignatureStrokes> signatureStrokesFromText(const QString& text);

// The signature drawn black on white, the pad's shape kept, width pixels wide.
constexpr int kSignaturePictureWidth = 600;
QImage signaturePicture(const SignatureStrokes& strokes, int width = kSignaturePictureWidth);

// A stored signature's picture decoded; a null image when it does not decode
// or is larger than the program draws one.
QImage decodeSignaturePicture(const QByteArray& png);

struct StoredSignature {
    SignatureStrokes strokes;
    QByteArray png;
    QDateTime signedAt;
};

// The customers' signatures of jobs (维修签名), one per job and occasion.
class JobSignatures {
  public:
    explicit JobSignatures(Database& db) : db_(db) {}

    // Stores the signature with its picture; a job keeps the first
    // signature of each occasion (Conflict when there is one already), and
    // an empty signature is refused.
    Result<void> save(qint64 jobNumber, SignatureOccasion occasion, const SignatureStrokes& strokes,
                      const QDateTime& signedAt);
    Result<std::optional<StoredSignature>> find(qint64 jobNumber, SignatureOccasion occasion);

  private:
    Database& db_;
};

}  // namespace rs
