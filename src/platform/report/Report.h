#pragma once

#include "platform/report/Band.h"
#include "platform/report/Dataset.h"
#include "platform/report/Layout.h"
#include "platform/report/Page.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The report component: one label template (pages, bands, objects), the datasets it reads, the user
// functions it may call and the pages it prepared. It uses no widget and may live on a worker thread;
// one Report is used by one thread at a time.
namespace report
{

struct TemplateCopy;
enum class TemplateReadResult;

struct PrintOptions {
    QString printer;        // empty: the default printer
    bool showDialog = true; // the print dialog before printing (the preview honours it)
    int copies = 1;
};

struct UserFunction {
    QString name;        // taken from the declaration
    QString declaration; // "function AmtToCN(dAmt: Double): String;"
    QString category;
    QString description;
};

// Answers a user function call: the name as the template wrote it, the evaluated arguments; leaving the
// result untouched gives null. Throwing ExpressionError reports a bad argument.
using UserFunctionHandler =
    std::function<void(const QString &methodName, const QVariantList &params, QVariant &result)>;
// Receives failures that the engine reports but does not raise (a malformed template file).
using ErrorLogger = std::function<void(const QString &location, const QString &message)>;

class Report
{
  public:
    static constexpr const char *LoadErrorLocation = "report_10000";

    Report();
    ~Report();
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    // --- the template ---
    // Empties the template: pages, start list, print options and the prepared pages. Datasets, user
    // functions, the handler and the remembered file name stay.
    void Clear();
    // Empties the report, remembers the path and reads the template. A missing file or one that is not a
    // template of ours leaves the report empty without an error; a damaged template of ours leaves it
    // empty and writes a line to the error log. Returns true when a template was read.
    bool LoadFromFile(const QString &path);
    bool LoadFromData(const QByteArray &data);
    // The same from a copy of a template (TemplateCopy in TemplateFile.h).
    bool LoadFromCopy(const TemplateCopy &copy);
    // Writes the template to a temporary file beside the target and renames it over the target, so a
    // failed save leaves the old file whole. A template whose written form does not read back as the same
    // template is not written. Empty text on success, else the reason.
    QString SaveToFile(const QString &path) const;
    QString SaveToFile() const { return SaveToFile(fileName_); } // back to the file it was loaded from
    QByteArray SaveToData() const;
    const QString &FileName() const { return fileName_; }
    void SetFileName(const QString &path) { fileName_ = path; }

    const std::vector<std::unique_ptr<Page>> &Pages() const { return pages_; }
    Page *AddPage();
    // Appends a page as it is, with the name it has (a page read from a file).
    Page *AddPage(std::unique_ptr<Page> page);
    void RemovePage(Page *page);
    bool IsEmpty() const { return pages_.empty(); }

    // Every page, band and object, pages in order, depth first.
    std::vector<ReportComponent *> AllObjects() const;
    ReportComponent *FindObject(const QString &name) const;
    template <typename T> T *FindObjectAs(const QString &name) const
    {
        return dynamic_cast<T *>(FindObject(name));
    }
    // The kind's base name followed by the lowest number no object uses yet: "Memo1", "Memo2", ...
    QString CreateUniqueName(const QString &baseName) const;
    // Creates an object of a registered kind (or a band) inside a page or band, with a unique name.
    // Null when the kind is unknown or the parent cannot hold it.
    ReportComponent *CreateObject(ReportComponent *parent, const QString &className);
    template <typename T> T *CreateObject(ReportComponent *parent)
    {
        auto object = std::make_unique<T>();
        T *raw = object.get();
        object->name = CreateUniqueName(object->ClassName());
        parent->AddChild(std::move(object));
        return raw;
    }
    Band *CreateBand(Page *page, BandKind kind);

    PrintOptions printOptions;
    // Expressions evaluated in order when a preparation starts, before any band is laid out, e.g.
    // "DefineDataSort(0, '产品编号')". A template states here what its scripts did at report start.
    QStringList startList;

    // --- datasets ---
    void AddDataset(std::shared_ptr<Dataset> dataset);
    Dataset *FindDataset(const QString &userName) const;
    // Tells every data source that the report is done reading for now (DataSource::ReleaseReading).
    void ReleaseReading() const;
    // The first data source's DataSource::ReadFailure, or empty.
    QString ReadFailure() const;
    const std::vector<std::shared_ptr<Dataset>> &Datasets() const { return datasets_; }

    // --- user functions ---
    // Adds a function the templates may call; the name is read from the declaration.
    void AddFunction(const QString &declaration, const QString &category, const QString &description);
    const std::vector<UserFunction> &Functions() const { return functions_; }
    const UserFunction *FindFunction(const QString &name) const; // names compare without case
    void SetUserFunctionHandler(UserFunctionHandler handler) { userFunctionHandler_ = std::move(handler); }
    QVariant CallUserFunction(const QString &name, const QVariantList &arguments) const;

    // --- hooks ---
    void SetErrorLogger(ErrorLogger logger) { errorLogger_ = std::move(logger); }
    void LogError(const QString &location, const QString &message) const;
    void SetClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }
    QDateTime Now() const { return clock_(); }

    // Evaluates an expression outside of a print (first row of every dataset). Throws ExpressionError.
    QVariant Calc(const QString &expression) const;

    // --- preparing ---
    // Runs the start list, then lays out every page: bands, and one master data band per dataset row in
    // index order, across and down the label stock with page breaks. Only the row counts are kept; pages
    // are laid out again as they are painted. False on failure, with LastError.
    bool PrepareReport(bool clearLastReport = true);
    const PreparedReport &Prepared() const { return prepared_; }
    const QString &LastError() const { return lastError_; }

  private:
    // Empties the report and fills it with what read gives (TemplateReadResult), logging why a template of
    // ours is unreadable.
    bool Load(const std::function<TemplateReadResult(QString &error)> &read);

    QString fileName_;
    std::vector<std::unique_ptr<Page>> pages_;
    std::vector<std::shared_ptr<Dataset>> datasets_;
    std::vector<UserFunction> functions_;
    UserFunctionHandler userFunctionHandler_;
    ErrorLogger errorLogger_;
    std::function<QDateTime()> clock_;
    PreparedReport prepared_;
    QString lastError_;
};

// Tells the report's data sources that reading is done when it goes out of scope: a print, an export or
// a preview lets go of what its reading held on every way out.
class ReadingReleaser
{
  public:
    explicit ReadingReleaser(const Report &report) : report_(report) {}
    ~ReadingReleaser() { report_.ReleaseReading(); }
    ReadingReleaser(const ReadingReleaser &) = delete;
    ReadingReleaser &operator=(const ReadingReleaser &) = delete;

  private:
    const Report &report_;
};

} // namespace report
