// Runs a table of cases one row at a time. Each row runs in a function of
// its own, so a failing ASSERT in it ends only that row: the rows after it
// still run and report their own faults, instead of the first failing row
// ending the whole test.
#ifndef TESTS_KEL_TESTUTIL_TABLE_ROWS_H
#define TESTS_KEL_TESTUTIL_TABLE_ROWS_H

#include <initializer_list>

namespace testrows {

// Calls row(c) for each row c of rows, in order. In the row's body,
// `return` goes on to the next row.
template <class Rows, class Row>
void eachRow(Rows const& rows, Row&& row)
{
    for (auto const& c : rows)
        row(c);
}

// The same for a list of rows written out in place:
// eachRow({a, b, c}, [&](Kind const& c) { ... }).
template <class T, class Row>
void eachRow(std::initializer_list<T> rows, Row&& row)
{
    for (auto const& c : rows)
        row(c);
}

// The same for a table whose rows are counted: row(i) for i from 0 up to
// nRows - 1.
template <class Row>
void eachIndex(int nRows, Row&& row)
{
    for (int i = 0; i < nRows; ++i)
        row(i);
}

} // namespace testrows

#endif // TESTS_KEL_TESTUTIL_TABLE_ROWS_H
