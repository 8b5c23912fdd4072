#pragma once

// Internal to the database layer: the Firebird client interfaces and the small RAII pieces
// that keep them. Nothing outside src/db includes this header.

#include <firebird/Interface.h>

#include <QString>

#include <memory>

namespace db::fb {

Firebird::IMaster* master();
Firebird::IUtil* util();

// Reference-counted Firebird interfaces are released, disposable ones disposed.
struct Releaser {
    template <typename T>
    void operator()(T* p) const
    {
        if (p)
            p->release();
    }
};
struct Disposer {
    template <typename T>
    void operator()(T* p) const
    {
        if (p)
            p->dispose();
    }
};

template <typename T>
using Ref = std::unique_ptr<T, Releaser>;
using XpbBuilder = std::unique_ptr<Firebird::IXpbBuilder, Disposer>;

// A status vector with a wrapper; `check` turns a failure into a db::DbError.
class Status {
public:
    Status();
    ~Status();
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;

    Firebird::CheckStatusWrapper* operator&() { return &m_wrapper; }
    Firebird::CheckStatusWrapper* get() { return &m_wrapper; }

    // Throws DbError when the last call failed; the statement text goes into the error.
    void check(const QString& statement = {});
    bool failed() const;
    void clear() { m_wrapper.init(); }

private:
    Firebird::IStatus* m_status;
    Firebird::CheckStatusWrapper m_wrapper;
};

// The Russian character set of the connection and its numeric id in the server.
constexpr const char* kConnectionCharset = "WIN1251";
constexpr unsigned kCharsetNone = 0;
constexpr unsigned kCharsetOctets = 1;

}  // namespace db::fb
