#pragma once
// The print system's side of a print: handing a document to a CUPS queue as one job, and reading what
// state a queue is in. Talks to the scheduler the process is set up for (CUPS_SERVER, client.conf), on
// the calling thread's own connection.

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

namespace report
{

// The attributes of a job as CUPS options, each a name and a value ("media", "Custom.60x40mm").
using CupsOptions = std::vector<std::pair<QByteArray, QByteArray>>;

// What became of a document handed to a queue.
struct JobSubmission {
    int jobId = 0;   // the job the queue took; 0 when it took none
    QString refusal; // when it took none: why, for the operator, with the scheduler's own reason
};

// Hands the PDF file to the queue as a job of one document, titled `title`. The queue has taken the job
// only when the scheduler created it and received the whole document; a job whose document did not
// reach the scheduler is cancelled, so that nothing half-sent prints.
JobSubmission SubmitPdfJob(const QString &queue, const QString &title, const QString &pdfPath,
                           const CupsOptions &options);

// Whether the queue is paused (cupsdisable): it takes jobs, and they wait in it until it is resumed.
// False when the scheduler does not say.
bool QueuePaused(const QString &queue);

} // namespace report
