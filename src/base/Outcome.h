#pragma once
// What a routine at a subsystem boundary reports: whether it did its work and, when it did not, the text
// for the operator (a message such as "保存失败！" or "名称重复！"). Failures deep inside a subsystem are
// exceptions; the boundary catches them, logs the cause and hands back an Outcome.

#include <QString>

#include <utility>

struct Outcome {
    bool ok = true;
    QString error; // the operator's text; empty when ok

    static Outcome Success() { return {}; }
    static Outcome Failure(QString text) { return {false, std::move(text)}; }
    // From the convention "an error text, empty on success".
    static Outcome FromErrorText(QString text)
    {
        return text.isEmpty() ? Success() : Failure(std::move(text));
    }

    explicit operator bool() const { return ok; }
    bool operator==(const Outcome &) const = default;
};
