// The rows of a table of cases that cannot run where the tests run (one
// that needs root, or a mount of the test's own): each is named on a line
// of its own as it is skipped, and a test none of whose rows ran is
// skipped whole, saying why.
#ifndef TESTS_KEL_TESTUTIL_SKIPPED_ROWS_H
#define TESTS_KEL_TESTUTIL_SKIPPED_ROWS_H

#include <gtest/gtest.h>

#include <stdio.h>

#include <set>
#include <string>

namespace testrows {

class SkippedRows {
public:
    // For a table of nRows rows.
    explicit SkippedRows(size_t nRows) : m_nRows(nRows) {}

    // Says that the row is skipped here and why; the caller goes on to
    // the next row.
    void skip(std::string const& sRow, std::string const& sWhy)
    {
        printf("[ SKIPPED ROW ] %s: %s\n", sRow.c_str(), sWhy.c_str());
        fflush(stdout);
        ++m_nSkipped;
        if (m_reasons.insert(sWhy).second)
            m_sReasons += (m_sReasons.empty() ? "" : "; ") + sWhy;
    }

    // How many rows were skipped so far.
    size_t count() const { return m_nSkipped; }

    // At the end of the test: a test none of whose rows ran is skipped
    // whole, with the reasons its rows gave.
    void skipTestIfNoneRan() const
    {
        if (m_nRows > 0 && m_nSkipped >= m_nRows)
            GTEST_SKIP() << "every row was skipped: " << m_sReasons;
    }

private:
    size_t m_nRows;
    size_t m_nSkipped = 0;
    std::set<std::string> m_reasons;
    std::string m_sReasons;
};

} // namespace testrows

#endif // TESTS_KEL_TESTUTIL_SKIPPED_ROWS_H
