// Answers the file dialog in tests: while one lives, every file the tool asks for is the given
// path (empty: the user cancelled), and each request is kept for the test to look at.
#pragma once

#include "file_picker.h"

#include <QString>

#include <utility>
#include <vector>

namespace ktl {

class ScopedFilePicker {
public:
    explicit ScopedFilePicker(QString answer) : m_answer(std::move(answer))
    {
        m_before = replaceFilePicker([this](QWidget *, const FileRequest &request) {
            m_requests.push_back(request);
            return m_answer;
        });
    }
    ~ScopedFilePicker() { replaceFilePicker(std::move(m_before)); }
    ScopedFilePicker(const ScopedFilePicker &) = delete;
    ScopedFilePicker &operator=(const ScopedFilePicker &) = delete;

    void answer(QString path) { m_answer = std::move(path); }
    const std::vector<FileRequest> &requests() const { return m_requests; }

private:
    QString m_answer;
    std::vector<FileRequest> m_requests;
    FilePicker m_before;
};

} // namespace ktl
