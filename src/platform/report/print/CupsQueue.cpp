#include "platform/report/print/CupsQueue.h"

#include <QFile>

#include <cups/cups.h>

#include <memory>

namespace report
{

namespace
{

struct IppDeleter {
    void operator()(ipp_t *ipp) const { ippDelete(ipp); }
};
using IppMessage = std::unique_ptr<ipp_t, IppDeleter>;

// The options as libcups takes them, freed with the list.
class OptionList
{
  public:
    explicit OptionList(const CupsOptions &options)
    {
        for (const auto &[name, value] : options)
            count_ = cupsAddOption(name.constData(), value.constData(), count_, &options_);
    }
    ~OptionList() { cupsFreeOptions(count_, options_); }
    OptionList(const OptionList &) = delete;
    OptionList &operator=(const OptionList &) = delete;

    int Count() const { return count_; }
    cups_option_t *Options() const { return options_; }

  private:
    int count_ = 0;
    cups_option_t *options_ = nullptr;
};

// The scheduler's answer to the last request of this thread.
struct SchedulerAnswer {
    ipp_status_t status = IPP_STATUS_OK;
    QString message;
};

SchedulerAnswer LastAnswer()
{
    return {cupsLastError(), QString::fromUtf8(cupsLastErrorString())};
}

// What the answer means for the operator, with the scheduler's own words.
QString Refusal(const QString &queue, const SchedulerAnswer &answer)
{
    QString cause;
    QString advice;
    switch (answer.status) {
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
        cause = QStringLiteral("这台打印机现在不接受新的打印任务");
        advice = QStringLiteral("请在打印机管理中让它重新接受任务，或换用别的打印机");
        break;
    case IPP_STATUS_ERROR_NOT_FOUND:
        cause = QStringLiteral("打印服务中没有这台打印机（它可能已被删除或改名）");
        advice = QStringLiteral("请在打印机管理中检查这台打印机，或给标签模板另选打印机");
        break;
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
        // libcups's words for a failed connection tell little: where it looked for the service tells more.
        cause = QStringLiteral("连接不上打印服务 %1，它可能没有运行").arg(QString::fromUtf8(cupsServer()));
        advice = QStringLiteral("请启动打印服务（CUPS）后再打印");
        break;
    default:
        cause = QStringLiteral("打印服务没有接收这个打印任务");
        advice = QStringLiteral("请检查打印机和打印服务后再打印");
        break;
    }
    return QStringLiteral(
               "打印机【%1】没有接收打印任务，标签没有打印。\r\n原因：%2（打印服务的回答：%3）\r\n建议：%4。")
        .arg(queue, cause, answer.message, advice);
}

// The queue's printer-state, as the scheduler answers for it (also when it answers with an error).
IppMessage AskForQueueState(const QString &queue)
{
    char uri[HTTP_MAX_URI];
    if (httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                         "/printers/%s", queue.toUtf8().constData()) < HTTP_URI_STATUS_OK)
        return nullptr;
    ipp_t *request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "printer-state");
    // cupsDoRequest frees the request.
    return IppMessage(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"));
}

// Why no job was created. cupsCreateJob looks the queue up before it asks for a job, and a failed look-up
// leaves only "No such file or directory", for a queue that is gone and a scheduler that does not run
// alike: asked for the queue itself, the scheduler says which.
SchedulerAnswer WhyNoJob(const QString &queue)
{
    const SchedulerAnswer createJob = LastAnswer();
    if (createJob.status != IPP_STATUS_ERROR_INTERNAL)
        return createJob;
    AskForQueueState(queue);
    const SchedulerAnswer queueState = LastAnswer();
    return queueState.status > IPP_STATUS_OK_EVENTS_COMPLETE ? queueState : createJob;
}

// Sends the file as the job's one document; empty text when the scheduler received it whole.
QString SendDocument(const QByteArray &queue, int jobId, const QString &pdfPath)
{
    QFile document(pdfPath);
    if (!document.open(QIODevice::ReadOnly))
        return QStringLiteral("无法读取打印文件：") + document.errorString();
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, queue.constData(), jobId, nullptr, CUPS_FORMAT_PDF, 1) !=
        HTTP_STATUS_CONTINUE)
        return Refusal(QString::fromUtf8(queue), LastAnswer());
    bool sent = true;
    QString readError;
    while (sent && !document.atEnd()) {
        const QByteArray chunk = document.read(64 * 1024);
        if (chunk.isEmpty()) {
            readError = document.errorString();
            break;
        }
        sent = cupsWriteRequestData(CUPS_HTTP_DEFAULT, chunk.constData(),
                                    static_cast<size_t>(chunk.size())) == HTTP_STATUS_CONTINUE;
    }
    // Ends the request whatever came of it; the answer is the scheduler's word on the document.
    const ipp_status_t finished = cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.constData());
    if (!readError.isEmpty())
        return QStringLiteral("无法读取打印文件：") + readError;
    if (!sent || finished > IPP_STATUS_OK_EVENTS_COMPLETE)
        return Refusal(QString::fromUtf8(queue), LastAnswer());
    return {};
}

} // namespace

JobSubmission SubmitPdfJob(const QString &queue, const QString &title, const QString &pdfPath,
                           const CupsOptions &options)
{
    const QByteArray name = queue.toUtf8();
    const OptionList list(options);
    const int jobId = cupsCreateJob(CUPS_HTTP_DEFAULT, name.constData(), title.toUtf8().constData(),
                                    list.Count(), list.Options());
    if (jobId <= 0)
        return {0, Refusal(queue, WhyNoJob(queue))};
    const QString notSent = SendDocument(name, jobId, pdfPath);
    if (notSent.isEmpty())
        return {jobId, {}};
    cupsCancelJob2(CUPS_HTTP_DEFAULT, name.constData(), jobId, 0);
    return {0, notSent};
}

bool QueuePaused(const QString &queue)
{
    const IppMessage response = AskForQueueState(queue);
    ipp_attribute_t *state =
        response ? ippFindAttribute(response.get(), "printer-state", IPP_TAG_ENUM) : nullptr;
    return state != nullptr && ippGetInteger(state, 0) == IPP_PSTATE_STOPPED;
}

} // namespace report
