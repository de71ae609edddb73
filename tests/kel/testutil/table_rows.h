// The rows of a table of cases, each run on its own: a failing assertion
// ends its own row (the row is a function of its own), and the rows after
// it still run and report.
#ifndef TESTS_KEL_TESTUTIL_TABLE_ROWS_H
#define TESTS_KEL_TESTUTIL_TABLE_ROWS_H

namespace testrows {

// Calls row(r) for each row r of the table, in order.
template <class Rows, class Row>
void eachRow(Rows const& rows, Row&& row)
{
    for (auto const& r : rows)
        row(r);
}

} // namespace testrows

#endif // TESTS_KEL_TESTUTIL_TABLE_ROWS_H
