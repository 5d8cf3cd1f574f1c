// picture_bench: what a label template of camera photos costs. A 100 x 50 mm label holds three pictures in
// boxes of 30 x 30 mm (shape kept), 40 x 20 mm (stretched) and 20 x 45 mm (shape kept); the template is
// loaded, its first label drawn as the preview draws it at 200 %, N labels printed to PDF (at 1 200 dpi, the
// finest the program draws at) and the template saved, its bytes compared with the file's. Each case runs in
// a process of its own, so that its peak memory (VmHWM) is its own:
//  - photos: three 24-megapixel JPEGs (6000 x 4000, 6000 x 4000, 4000 x 6000) of one colour each, a few
//            hundred kilobytes as Qt writes them;
//  - fitted: three JPEGs of the pixels the boxes need at 1 200 dpi (1418 x 945, 1890 x 945, 945 x 1418);
//  - small:  three JPEGs of 600 x 400 (400 x 600), fewer pixels than the boxes print at;
//  - camera: the photos with a camera's grain, whose JPEGs are as large as a camera's (about 7 MB each):
//            the template file holds them, and its reading costs with its size: beyond the fitted case,
//            about three times the file at the save, which holds the written file, the pictures and,
//            reading the file back to check it, the pictures' text and the XML reader's copy of the
//            largest of them (UTF-16);
//  - whole:  no template, the three photos decoded at their own size, as the engine held them before.
// and a label of one JPEG of 640 x 480 in a box of 50 x 40 mm, the same way, to show what its segments cost:
//  - plain:    the JPEG as Qt writes it;
//  - comments: the same JPEG holding 100 000 empty comment segments (400 KB), which Qt's reader keeps and
//              libjpeg lists, each appended by walking the list (12 s a reading, before only the first were
//              read).
// and the designer over a 60 x 40 mm label of a text and three pictures (18 x 18 mm and 14 x 21 mm, shape
// kept, 18 x 12 mm stretched), making 20 edits: moving the text, changing it, moving a picture and switching
// a picture's centring, in turn. Measured from the designer opened: the peak memory the edits add and the
// time of an edit.
//  - edit-photos: the pictures are 24-megapixel JPEGs with a camera's grain (a template of about 27 MB);
//  - edit-small:  the pictures are JPEGs of 600 x 400 (400 x 600).
//
//   picture_bench [N [R]]    N labels (100) printed in each case, R runs (3) of each, the median shown
//   picture_bench --child photos|fitted|small|camera|whole|plain|comments N   one measurement (used by the
//                                                                            parent)
//   picture_bench --child edit-photos|edit-small E             E edits in the designer (used by the parent)

#include "SampleLabel.h"
#include "platform/report/MemoView.h"
#include "platform/report/PictureView.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPainter.h"
#include "platform/report/TableDataSource.h"
#include "platform/report/ui/DesignerWindow.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include <cstdio>

namespace
{

using namespace benchsample;

const char *const FolderVariable = "PICTURE_BENCH_FOLDER"; // where the parent wrote the templates

struct Box {
    QRectF mm;
    bool keepAspectRatio;
    QSize photo, fitted, small;
};

const Box Boxes[] = {
    {QRectF(2, 2, 30, 30), true, QSize(6000, 4000), QSize(1418, 945), QSize(600, 400)},
    {QRectF(35, 2, 40, 20), false, QSize(6000, 4000), QSize(1890, 945), QSize(600, 400)},
    {QRectF(78, 2, 20, 45), true, QSize(4000, 6000), QSize(945, 1418), QSize(400, 600)},
};
const QColor Colors[] = {QColor(220, 30, 30), QColor(30, 180, 60), QColor(40, 60, 220)};

// The designer case's label: its pictures are the camera's photos or the small ones.
const Box EditBoxes[] = {
    {QRectF(2, 2, 18, 18), true, QSize(6000, 4000), QSize(), QSize(600, 400)},
    {QRectF(22, 2, 18, 12), false, QSize(6000, 4000), QSize(), QSize(600, 400)},
    {QRectF(44, 2, 14, 21), true, QSize(4000, 6000), QSize(), QSize(400, 600)},
};
const QSizeF EditLabelMm(60, 40);
constexpr int EditCount = 20;

// A photo of one colour; with grain, a camera's detail: noise of a few levels in every pixel makes a JPEG of
// about the size a camera writes (some 7 MB for 24 megapixels).
QByteArray Jpeg(const QSize &size, const QColor &color, bool grain)
{
    QImage photo = grain ? GrainyPhoto(size, color) : QImage(size, QImage::Format_RGB32);
    if (!grain)
        photo.fill(color);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    photo.save(&buffer, "JPEG", 90);
    return jpeg;
}

QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString TemplatePath(const QString &folder, const QString &mode)
{
    return QDir(folder).filePath(mode + QStringLiteral(".lbt"));
}

QString PhotoPath(const QString &folder, int i)
{
    return QDir(folder).filePath(QStringLiteral("photo%1.jpg").arg(i));
}

// A page of one label of the size, on paper of its size; the band that prints the label.
report::Band *AddLabel(report::Report &label, const QSizeF &mm)
{
    report::Page *page = label.AddPage();
    page->paperWidth = page->labelWidth = mm.width();
    page->paperHeight = page->labelHeight = mm.height();
    page->marginLeft = page->marginTop = page->marginRight = page->marginBottom = 0;
    report::Band *band = label.CreateBand(page, report::BandKind::MasterData);
    band->datasetName = QStringLiteral("rptDBDataset1");
    band->height = report::MmToUnits(mm.height());
    return band;
}

void PlaceMm(report::ReportComponent &object, const QRectF &mm)
{
    object.left = report::MmToUnits(mm.left());
    object.top = report::MmToUnits(mm.top());
    object.width = report::MmToUnits(mm.width());
    object.height = report::MmToUnits(mm.height());
}

report::PictureView *AddPicture(report::Report &label, report::Band *band, const Box &box, bool center,
                                const QByteArray &jpeg)
{
    auto *picture = label.CreateObject<report::PictureView>(band);
    PlaceMm(*picture, box.mm);
    picture->keepAspectRatio = box.keepAspectRatio;
    picture->center = center;
    picture->SetPicture(jpeg);
    return picture;
}

// The label with the pictures of the mode, saved as the designer saves it.
bool WriteTemplate(const QString &folder, const QString &mode)
{
    report::Report label;
    report::Band *band = AddLabel(label, QSizeF(100, 50));
    for (int i = 0; i < 3; ++i) {
        const Box &box = Boxes[i];
        const bool camera = mode == QLatin1String("camera");
        const QSize size = mode == QLatin1String("photos") || camera ? box.photo
                           : mode == QLatin1String("fitted")         ? box.fitted
                                                                     : box.small;
        const QByteArray jpeg = Jpeg(size, Colors[i], camera);
        AddPicture(label, band, box, i == 0, jpeg);
        if (mode == QLatin1String("photos")) {
            QFile photo(PhotoPath(folder, i));
            if (!photo.open(QIODevice::WriteOnly) || photo.write(jpeg) != jpeg.size())
                return false;
        }
    }
    return label.SaveToFile(TemplatePath(folder, mode)).isEmpty();
}

// The label of one JPEG, plain or with comments.
bool WriteSegmentsTemplate(const QString &folder, const QString &mode)
{
    constexpr int Comments = 100000;
    QByteArray jpeg = Jpeg(QSize(640, 480), Colors[0], false);
    if (mode == QLatin1String("comments"))
        jpeg.insert(2, QByteArray("\xff\xfe\x00\x02", 4).repeated(Comments));
    report::Report label;
    AddPicture(label, AddLabel(label, QSizeF(60, 50)), {QRectF(5, 5, 50, 40), true, {}, {}, {}}, true, jpeg);
    return label.SaveToFile(TemplatePath(folder, mode)).isEmpty();
}

// The designer case's label with the pictures of the mode.
bool WriteEditTemplate(const QString &folder, const QString &mode)
{
    report::Report label;
    report::Band *band = AddLabel(label, EditLabelMm);
    auto *text = label.CreateObject<report::MemoView>(band);
    PlaceMm(*text, QRectF(2, 28, 40, 8));
    text->text = QStringLiteral("[<rptDBDataset1.\"产品名称\">]");
    const bool photos = mode == QLatin1String("edit-photos");
    for (int i = 0; i < 3; ++i)
        AddPicture(label, band, EditBoxes[i], true,
                   Jpeg(photos ? EditBoxes[i].photo : EditBoxes[i].small, Colors[i], photos));
    return label.SaveToFile(TemplatePath(folder, mode)).isEmpty();
}

long loadedKilobytes = 0; // resident size once the template is loaded

bool RunTemplate(const QString &folder, const QString &mode, int labels, const QString &pdf)
{
    const QString path = TemplatePath(folder, mode);
    report::Report report;
    if (!report.LoadFromFile(path))
        return false;
    loadedKilobytes = StatusKilobytes("VmRSS:");
    auto source = std::make_shared<report::TableDataSource>(QStringList{QStringLiteral("产品编号")});
    for (int i = 0; i < labels; ++i)
        source->AppendRow({QStringLiteral("P%1").arg(i)});
    report.AddDataset(std::make_shared<report::Dataset>(QStringLiteral("rptDBDataset1"), source));
    const QString saved = QFileInfo(pdf).dir().filePath(QStringLiteral("saved.lbt"));
    return report.PrepareReport() && !report::RenderPageImage(report, 0, 2 * report::UnitsPerInch).isNull() &&
           report::ExportToPdf(report, pdf).isEmpty() && report.SaveToFile(saved).isEmpty() &&
           FileBytes(saved) == FileBytes(path);
}

// The photos decoded whole and held, as the engine held every picture before it decoded for the boxes.
bool RunWhole(const QString &folder)
{
    std::vector<QImage> photos;
    for (int i = 0; i < 3; ++i) {
        QImageReader reader(PhotoPath(folder, i));
        photos.push_back(reader.read());
        if (photos.back().isNull())
            return false;
    }
    loadedKilobytes = StatusKilobytes("VmRSS:");
    return true;
}

// The peak resident size starts again from the present one.
bool ResetPeak()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    return clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
}

// The i-th edit of the designer case; false when the designer did not take it.
bool Edit(report::DesignerWindow &designer, const report::Report &label, int i)
{
    report::ReportComponent *text = label.FindObject(QStringLiteral("Memo1"));
    auto *picture = label.FindObjectAs<report::PictureView>(QStringLiteral("Picture%1").arg(i / 4 % 3 + 1));
    const int steps = designer.UndoStack().count();
    switch (i % 4) {
    case 0:
        designer.SelectObject(text);
        designer.MoveSelection(report::MmToUnits(1), 0);
        break;
    case 1:
        designer.SelectObject(text);
        designer.SetProperty(QStringLiteral("Text"), QStringLiteral("编辑 %1").arg(i));
        break;
    case 2:
        designer.SelectObject(picture);
        designer.MoveSelection(0, report::MmToUnits(1));
        break;
    default:
        designer.SelectObject(picture);
        designer.SetProperty(QStringLiteral("Center"), !picture->center);
        break;
    }
    QApplication::processEvents(); // the designer's view draws the change
    return designer.UndoStack().count() == steps + 1;
}

// The designer opened on the mode's label, then the edits: the peak they add to what the designer opened
// with, and their time.
int EditChild(const QString &mode, int edits)
{
    report::KeepFreedMemoryForPrinting(); // the program's policy
    report::Report label;
    if (!label.LoadFromFile(TemplatePath(qEnvironmentVariable(FolderVariable), mode)))
        return 1;
    report::DesignerWindow designer(label);
    designer.resize(1100, 720);
    designer.show();
    QApplication::processEvents();
    const long openedKilobytes = StatusKilobytes("VmRSS:");
    bool ok = ResetPeak();
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < edits; ++i)
        ok = Edit(designer, label, i) && ok;
    const double seconds = timer.nsecsElapsed() / 1e9;
    return ReportMeasurement(mode, edits, 0, openedKilobytes, true, ok, seconds);
}

int Child(const QString &mode, int labels)
{
    if (mode.startsWith(QLatin1String("edit-")))
        return EditChild(mode, labels);
    report::KeepFreedMemoryForPrinting(); // the program's policy
    const QString folder = qEnvironmentVariable(FolderVariable);
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("labels.pdf"));
    const bool ok =
        mode == QLatin1String("whole") ? RunWhole(folder) : RunTemplate(folder, mode, labels, pdf);
    return ReportMeasurement(mode, labels, QFileInfo(pdf).size(), loadedKilobytes, true, ok);
}

void PrintCase(const char *mode, const Series &series, qint64 templateBytes, const char *what)
{
    std::printf("%-7s peak %6.1f MB  loaded %6.1f MB  %6.2f s  template %6.2f MB  pdf %6.2f MB  [%s]\n", mode,
                series.MedianPeakKb() / 1024.0, series.MedianDataKb() / 1024.0, series.MedianSeconds(),
                templateBytes / 1048576.0, series.PdfBytes() / 1048576.0, what);
}

void PrintEdits(const char *mode, const Series &series, qint64 templateBytes, const char *what)
{
    std::printf(
        "%-11s opened %6.1f MB  the edits add %6.1f MB at the peak  %7.1f ms an edit  template %6.2f MB"
        "  [%s]\n",
        mode, series.MedianDataKb() / 1024.0, (series.MedianPeakKb() - series.MedianDataKb()) / 1024.0,
        series.MedianTimedSeconds() * 1000 / EditCount, templateBytes / 1048576.0, what);
}

} // namespace

int main(int argc, char *argv[])
{
    return RunBench<QApplication>(argc, argv, 100, Child, [](int labels, int runs) {
        QTemporaryDir folder;
        const QStringList modes{QStringLiteral("photos"), QStringLiteral("fitted"), QStringLiteral("small"),
                                QStringLiteral("camera")};
        const QStringList editModes{QStringLiteral("edit-photos"), QStringLiteral("edit-small")};
        const QStringList segmentModes{QStringLiteral("plain"), QStringLiteral("comments")};
        for (const QString &mode : modes + editModes + segmentModes) {
            const bool written = editModes.contains(mode)      ? WriteEditTemplate(folder.path(), mode)
                                 : segmentModes.contains(mode) ? WriteSegmentsTemplate(folder.path(), mode)
                                                               : WriteTemplate(folder.path(), mode);
            if (!written) {
                std::fprintf(stderr, "the %s template was not written\n", qPrintable(mode));
                return 1;
            }
        }
        qputenv(FolderVariable, folder.path().toLocal8Bit());
        const std::vector<Series> cases =
            MeasureRounds(modes + QStringList{QStringLiteral("whole")}, labels, runs);

        std::printf(
            "-- three pictures on a 100 x 50 mm label: load, draw at 200 %%, %d labels to PDF, save; median "
            "of %d runs, each in a process of its own --\n",
            labels, runs);
        const auto bytes = [&](const QString &mode) {
            return QFileInfo(TemplatePath(folder.path(), mode)).size();
        };
        PrintCase("photos", cases[0], bytes(modes[0]), "three 24-megapixel JPEGs");
        PrintCase("fitted", cases[1], bytes(modes[1]),
                  "three JPEGs of the pixels the boxes need at 1 200 dpi");
        PrintCase("small", cases[2], bytes(modes[2]), "three JPEGs of 600 x 400");
        PrintCase("camera", cases[3], bytes(modes[3]), "three 24-megapixel JPEGs with a camera's grain");
        PrintCase("whole", cases[4], 0, "the three photos decoded at their own size, nothing else");
        std::printf("photos vs fitted: %+.1f MB, photos vs small: %+.1f MB at the peak\n",
                    (cases[0].MedianPeakKb() - cases[1].MedianPeakKb()) / 1024.0,
                    (cases[0].MedianPeakKb() - cases[2].MedianPeakKb()) / 1024.0);
        const double cameraOverFitted = (cases[3].MedianPeakKb() - cases[1].MedianPeakKb()) / 1024.0;
        std::printf("camera vs fitted: %+.1f MB at the peak, %.1f times the camera template\n",
                    cameraOverFitted, cameraOverFitted / (bytes(modes[3]) / 1048576.0));

        const std::vector<Series> segments = MeasureRounds(segmentModes, labels, runs);
        std::printf("-- one JPEG of 640 x 480 on a 60 x 50 mm label, the same way --\n");
        PrintCase("plain", segments[0], bytes(segmentModes[0]), "as Qt writes it");
        PrintCase("comments", segments[1], bytes(segmentModes[1]), "the same with 100 000 empty comments");

        const std::vector<Series> edits = MeasureRounds(editModes, EditCount, runs);
        std::printf("-- the designer over a 60 x 40 mm label of a text and three pictures: %d edits from the "
                    "designer opened; median of %d runs, each in a process of its own --\n",
                    EditCount, runs);
        PrintEdits("edit-photos", edits[0], bytes(editModes[0]),
                   "three 24-megapixel JPEGs with a camera's grain");
        PrintEdits("edit-small", edits[1], bytes(editModes[1]), "three JPEGs of 600 x 400");
        std::printf("an edit on the photos takes %.1f times one on the small pictures\n",
                    edits[0].MedianTimedSeconds() / edits[1].MedianTimedSeconds());
        return 0;
    });
}
