// The job forms headed by the shop's details, on sheets and on receipt rolls,
// printed to PDF and read back; the QR code read back with a decoder.
#include <QBuffer>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QtTest>

#include "TestFiles.h"
#include "core/ShopDetails.h"
#include "jobs/JobPhotos.h"
#include "jobs/JobSignature.h"
#include "jobs/ui/JobPrintForms.h"
#include "widgets/PrintedForm.h"

using namespace rs;

namespace {

// A finished job whose figures agree with each other: 3 × 25 = 75 and 1 × 30 = 30 make the 105 for
// parts, and 105 + 50 + 40 makes 195. The rows of the tests below look for these same texts and
// numbers, so a change here has to be carried into their expected lists.
JobFormData sampleData() {
    JobFormData d;
    Job& j = d.job;
    j.number = 15;
    j.intakeKind = QStringLiteral("用户送修");
    j.intakeTime = QDateTime(QDate(2011, 2, 17), QTime(9, 5));
    j.customer = QStringLiteral("张三");
    j.mobile = QStringLiteral("13900001111");
    j.address = QStringLiteral("杭州市西湖区文三路一百号");
    j.brand = QStringLiteral("格力");
    j.machine = QStringLiteral("空调");
    j.model = QStringLiteral("KF-25GW/FNhAa-A1");
    j.casing = QStringLiteral("外壳划伤");
    j.accessories = QStringLiteral("遥控器");
    j.fault = QStringLiteral("不制冷");
    j.technician = QStringLiteral("李四");
    j.repairMeasures = QStringLiteral("更换压缩机电容");
    j.status = kFinished;
    j.completed = QDateTime(QDate(2011, 2, 20), QTime(16, 33));
    d.quote = JobQuote{105, 50, 40, 195, {}};
    d.parts = {{15, 7, QStringLiteral("启动电容"), QStringLiteral("35uF"), 3, 25, 75, 20},
               {15, 8, QStringLiteral("温度传感器"), QStringLiteral("NTC-10K"), 1, 30, 30, 12}};
    return d;
}

// Name, address, phone and terms are all filled because formsOnEveryPaper looks for each of them
// in the PDF; only the paper differs between callers.
ShopDetails sampleShop(Paper paper) {
    ShopDetails s;
    s.name = QStringLiteral("顺达家电维修");
    s.address = QStringLiteral("杭州市拱墅区湖墅南路88号");
    s.phone = QStringLiteral("0571-88886666");
    s.terms = QStringLiteral("保修三个月，人为损坏不在保修范围。");
    s.paper = paper;
    return s;
}

// Draws a single sawtooth stroke and returns it as PNG bytes. At x = 20 the height is 110 + 20 -
// 40 = 90 with seed 0 and 110 + 50 - 40 = 120 with seed 30, so the two signatures differ. The y
// values stay between 70 and 140, inside the area's height of 220.
QByteArray signaturePng(int seed) {
    SignatureStrokes s;
    s.area = QSize(600, 220);
    QPolygonF stroke;
    for (int x = 20; x < 560; x += 10) stroke << QPointF(x, 110 + ((x + seed) % 80) - 40);
    s.strokes << stroke;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    signaturePicture(s).save(&buffer, "PNG");
    return png;
}

// The sample with what the machine looked like: three ticks (one with a
// long note), both signatures and five photos.
JobFormData sampleWithEvidence() {
    JobFormData d = sampleData();
    d.condition = {{QStringLiteral("外壳划痕"), QStringLiteral("左下角")},
                   {QStringLiteral("屏幕破损"), {}},
                   {QStringLiteral("缺少配件"),
                    QStringLiteral("遥控器电池盖丢失，室外机固定螺丝少两颗，排水管已剪短")}};
    d.intakeSignature = signaturePng(0);
    d.pickupSignature = signaturePng(30);
    // A deposit of 50 paid part of the 195, and a warranty of 90 days.
    d.depositTaken = 50;
    // The receipt rows expect the balance left after this: 195 - 50 = 145.
    d.depositApplied = 50;
    d.hasWarrantyRow = true;
    // Counted from the completion on 20 February 2011: 8 days to the end of February, 31 in March,
    // 30 in April and 21 in May make 90.
    d.warrantyEnds = QDate(2011, 5, 21);
    // Five photos are one more than the highest photo setting in the rows, 4, so the limit on the
    // repair order shows up in the picture count.
    for (QColor c : {QColor(Qt::red), QColor(Qt::darkGreen), QColor(Qt::blue), QColor(Qt::darkCyan),
                     QColor(Qt::magenta)}) {
        QImage image(1600, 1200, QImage::Format_RGB32);
        image.fill(c);
        d.photos << preparePhotoImage(image).photo.thumbnail;
    }
    return d;
}

// Runs a command line tool and returns its standard output. A program that can't be started, takes
// longer than 30 seconds or ends with a non-zero code gives an empty string, so callers see a
// failure only as missing output.
QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Prints the form to a PDF at 300 dpi; an empty text when it was laid out
// on the printable width, else what ran past it.
QString printedBeyondWidth(QTextDocument& doc, Paper paper, const QString& pdf) {
    // The writer is local, so the PDF is finished and closed by the time the caller hands its path
    // to another tool.
    QPdfWriter writer(pdf);
    writer.setResolution(300);
    printForm(doc, paper, &writer);
    // Both widths are read after printForm, because they describe the layout it leaves in doc. The
    // extra 1 absorbs rounding; a table or word that can't shrink to the column pushes the ideal
    // width beyond that.
    if (doc.idealWidth() <= doc.textWidth() + 1) return {};
    return QStringLiteral("%1 > %2").arg(doc.idealWidth()).arg(doc.textWidth());
}

// The PDF's text with every blank removed.
QString pdfText(const QString& pdf) {
    // Line wraps, cell padding and page breaks can split a word in the extracted text, and
    // removing the blanks joins it again. Texts searched for in the result must therefore contain
    // no blanks themselves.
    QString flat = run(QStringLiteral("pdftotext"),
                       {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    flat.remove(QRegularExpression(QStringLiteral("\\s")));
    return flat;
}

}  // namespace

// Most tests here follow one path: build the document from the samples, print it to a PDF in a
// temporary folder, then let an outside program read the PDF. They need pdftotext, pdfinfo,
// pdfimages, pdftoppm and zbarimg to be installed. The header and settings tests at the end of
// their groups work on the HTML or the ini file directly.
class JobFormLayoutsTest : public QObject {
    Q_OBJECT
  private slots:
    void formsOnEveryPaper_data() {
        // Form and paper travel as int and are cast back to their enums in the test, which spares
        // registering the enums as Qt meta types.
        QTest::addColumn<int>("form");
        QTest::addColumn<int>("paper");
        QTest::addColumn<QStringList>("expected");
        const QStringList dispatch{"派工单", "YW-15", "不制冷", "遥控器", "外壳划伤", "李四"};
        // The parts make up the total on the receipt and the repair order.
        const QStringList receipt{"取机凭证", "YW-15", "启动电容", "35uF", "温度传感器", "NTC-10K",
                                  "75",       "30",    "105",      "195",  "客户签字"};
        const QStringList order{"维修单", "更换压缩机电容", "启动电容", "温度传感器", "195"};
        // Three forms on four papers give twelve rows; the paper's name in the tag tells which
        // combination failed.
        for (Paper p : {Paper::A4, Paper::A5, Paper::Roll80, Paper::Roll58}) {
            const QByteArray name = paperName(p).toUtf8();
            QTest::newRow("dispatch " + name) << int(JobForm::Dispatch) << int(p) << dispatch;
            QTest::newRow("receipt " + name) << int(JobForm::PickupReceipt) << int(p) << receipt;
            QTest::newRow("order " + name) << int(JobForm::RepairOrder) << int(p) << order;
        }
    }

    void formsOnEveryPaper() {
        QFETCH(int, form);
        QFETCH(int, paper);
        QFETCH(QStringList, expected);
        const ShopDetails shop = sampleShop(Paper(paper));
        const auto doc = jobFormDocument(JobForm(form), sampleData(), shop);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("form.pdf"));
        // Laid out on the printable width, nothing runs past it.
        const QString beyond = printedBeyondWidth(*doc, Paper(paper), pdf);
        QVERIFY2(beyond.isEmpty(), qPrintable(beyond));
        const QString flat = pdfText(pdf);
        QVERIFY2(!flat.isEmpty(), "pdftotext gave no text");
        // The expected text gets the same blank removal as the PDF text, on a copy because remove
        // changes the string in place. Shop details with spaces would otherwise never match.
        for (const QString& e :
             expected + QStringList{shop.name, shop.address, shop.phone, shop.terms})
            QVERIFY2(flat.contains(QString(e).remove(QRegularExpression(QStringLiteral("\\s")))),
                     qPrintable(e));
        // Once the shop has a name, the program's own name must not appear;
        // withoutShopDetailsTheProgramNameHeadsTheForm covers the opposite case.
        QVERIFY(!flat.contains(QStringLiteral("禾川维修工具箱")));

        // Sheets keep their size; a roll is one page of its width, as tall
        // as the form.
        const QString info = run(QStringLiteral("pdfinfo"), {pdf});
        const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
        const auto size =
            QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts"))
                .match(info);
        // Checked before the captures are used, since a failed pdfinfo run gives an empty string
        // and no matches.
        QVERIFY2(m.hasMatch() && size.hasMatch(), qPrintable(info));
        // PDF sizes are in points, 72 to the inch of 25.4 mm: a width of 595 points gives 595 / 72
        // × 25.4 = 209.9 mm, within the 1 mm allowed around 210.
        const double widthMm = size.captured(1).toDouble() / 72 * 25.4;
        const double heightMm = size.captured(2).toDouble() / 72 * 25.4;
        // Indexed by the Paper value, so the order must follow the enum: A4, A5, Roll80, Roll58. A
        // new paper needs an entry here as well as in the data loops.
        const double expectedWidth[] = {210, 148, 80, 58};
        QVERIFY2(qAbs(widthMm - expectedWidth[paper]) < 1, qPrintable(info));
        if (isRollPaper(Paper(paper))) {
            QCOMPARE(m.captured(1).toInt(), 1);
            QVERIFY2(heightMm > 60 && heightMm < 2000, qPrintable(info));
        }
    }

    // The checklist, the signatures and the photos fit every paper's column;
    // the pictures are those the form names (read back from the PDF).
    void evidenceOnEveryPaper_data() {
        QTest::addColumn<int>("form");
        QTest::addColumn<int>("paper");
        QTest::addColumn<int>("photos");  // the setting
        QTest::addColumn<QStringList>("expected");
        // Counts distinct pictures in the PDF. The sample holds both signatures, so 2 on the
        // dispatch order and on the receipt means the QR code plus just one of them; on the repair
        // order the count equals the number of photos.
        QTest::addColumn<int>("images");
        const QStringList dispatch{"外观检查", "√外壳划痕（左下角）", "√屏幕破损", "排水管已剪短",
                                   "客户签名"};
        for (Paper p : {Paper::A4, Paper::A5, Paper::Roll80, Paper::Roll58}) {
            const QByteArray name = paperName(p).toUtf8();
            // The QR code and the signature.
            QTest::newRow("dispatch " + name)
                << int(JobForm::Dispatch) << int(p) << 4 << dispatch << 2;
            QTest::newRow("receipt " + name)
                << int(JobForm::PickupReceipt) << int(p) << 4
                << QStringList{"客户签字",     "取机日期：2011年2月20日16时33分",
                               "已付定金",     "应付余额",
                               "145",          "保修至",
                               "2011年5月21日"}
                << 2;
            QTest::newRow("order " + name)
                << int(JobForm::RepairOrder) << int(p) << 4 << QStringList{"机器照片"} << 4;
        }
        QTest::newRow("order, two photos")
            << int(JobForm::RepairOrder) << int(Paper::A4) << 2 << QStringList{"机器照片"} << 2;
        // With the setting at 0 the photo heading has to go too, which the test checks separately
        // because the expected list is empty.
        QTest::newRow("order, none")
            << int(JobForm::RepairOrder) << int(Paper::A4) << 0 << QStringList{} << 0;
    }
    void evidenceOnEveryPaper() {
        QFETCH(int, form);
        QFETCH(int, paper);
        QFETCH(int, photos);
        QFETCH(QStringList, expected);
        QFETCH(int, images);
        ShopDetails shop = sampleShop(Paper(paper));
        shop.photosOnRepairOrder = photos;
        const auto doc = jobFormDocument(JobForm(form), sampleWithEvidence(), shop);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("form.pdf"));
        const QString beyond = printedBeyondWidth(*doc, Paper(paper), pdf);
        QVERIFY2(beyond.isEmpty(), qPrintable(beyond));
        const QString flat = pdfText(pdf);
        for (const QString& e : expected) QVERIFY2(flat.contains(e), qPrintable(e + "\n" + flat));
        if (photos == 0) QVERIFY(!flat.contains(QStringLiteral("机器照片")));
        // A developer looks at the forms: RS_FORM_PICTURES=folder keeps each page as a picture.
        const QString keep = qEnvironmentVariable("RS_FORM_PICTURES");
        // The temporary folder vanishes with the test, so the pictures go to the named folder,
        // with the row's tag as file name and underscores for spaces. The result of run is
        // ignored: a failed export doesn't fail the test.
        if (!keep.isEmpty())
            run(QStringLiteral("pdftoppm"),
                {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-png"), pdf,
                 keep + u'/' + QString::fromUtf8(QTest::currentDataTag()).replace(u' ', u'_')});
        // pdfimages lists a header of two lines, then one line per picture
        // drawn on a page; a picture the layout moved to the next page is
        // drawn (clipped away) on the page before as the same object.
        const QStringList listed = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
                                       .split(u'\n', Qt::SkipEmptyParts);
        QSet<QString> objects;
        // Field 10, counted from 0, is the object number in the pdfimages listing. A photo listed
        // on pages 1 and 2 under one object number enters the set once, and value gives an empty
        // string for a short line instead of reading past its end.
        for (const QString& line : listed.mid(2))
            objects << line.split(u' ', Qt::SkipEmptyParts).value(10);
        QCOMPARE(objects.size(), images);
    }

    void withoutShopDetailsTheProgramNameHeadsTheForm() {
        const QString html = jobFormHtml(JobForm::RepairOrder, sampleData(), ShopDetails{});
        QVERIFY(html.contains(QStringLiteral("禾川维修工具箱")));
        QVERIFY(!html.contains(QStringLiteral("地址：")));
        // A shop name containing tags must reach the HTML escaped, so that it prints as typed
        // instead of turning bold.
        ShopDetails marked = sampleShop(Paper::A4);
        marked.name = QStringLiteral("<b>店</b>");
        QVERIFY(jobFormHtml(JobForm::RepairOrder, sampleData(), marked)
                    .contains(QStringLiteral("&lt;b&gt;店&lt;/b&gt;")));
    }

    // The job number on the dispatch order and the receipt scans back as
    // "YW-15", the text the processing window's search takes.
    void qrCodeScansAsTheJobNumber_data() {
        QTest::addColumn<int>("form");
        QTest::addColumn<int>("paper");
        // One sheet and the narrowest roll, where the least width is left for the code.
        QTest::newRow("dispatch A4") << int(JobForm::Dispatch) << int(Paper::A4);
        QTest::newRow("receipt 58mm") << int(JobForm::PickupReceipt) << int(Paper::Roll58);
    }
    void qrCodeScansAsTheJobNumber() {
        QFETCH(int, form);
        QFETCH(int, paper);
        const auto doc = jobFormDocument(JobForm(form), sampleData(), sampleShop(Paper(paper)));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("form.pdf"));
        {
            // The inner block destroys the writer, and so closes the PDF, before pdftoppm opens
            // it.
            QPdfWriter writer(pdf);
            writer.setResolution(300);
            printForm(*doc, Paper(paper), &writer);
        }
        // With -singlefile only the first page is drawn, to page.png without a page number, so the
        // QR code has to be on that page.
        run(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QStringLiteral("200"), QStringLiteral("-png"),
             QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("page"))});
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("page.png"))));
        // zbarimg puts the kind of code before the text, hence the "QR-Code:" prefix. If it finds
        // no code it exits with an error, run returns an empty string and the comparison fails.
        const QString decoded =
            run(QStringLiteral("zbarimg"),
                {QStringLiteral("-q"), dir.filePath(QStringLiteral("page.png"))});
        QCOMPARE(decoded.trimmed(), QStringLiteral("QR-Code:YW-15"));
    }

    void shopDetailsSurviveTheSettingsFile() {
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("soft.ini"));
        // The ini file doesn't exist yet, so these two lines fix the defaults: A4 paper and an
        // empty shop name.
        QCOMPARE(readShopDetails(ini).paper, Paper::A4);
        QVERIFY(readShopDetails(ini).name.isEmpty());
        ShopDetails s = sampleShop(Paper::Roll58);
        // A line break and a backslash are characters an ini file may treat as syntax; the terms
        // must come back with both unchanged.
        s.terms = QStringLiteral("第一行\n第二行 C:\\temp");
        QVERIFY(writeShopDetails(ini, s));
        const ShopDetails back = readShopDetails(ini);
        QCOMPARE(back.name, s.name);
        QCOMPARE(back.address, s.address);
        QCOMPARE(back.phone, s.phone);
        QCOMPARE(back.terms, s.terms);
        QCOMPARE(back.paper, Paper::Roll58);
        // The paper is stored as readable text, not as the enum's number, so reordering the enum
        // wouldn't change what saved files mean. Both spacings around the equals sign are
        // accepted.
        QVERIFY(test::readAll(ini).contains("paper = 58mm") ||
                test::readAll(ini).contains("paper=58mm"));
    }
};

QTEST_MAIN(JobFormLayoutsTest)
#include "job_form_layouts_test.moc"
