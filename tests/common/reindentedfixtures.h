#ifndef REINDENTEDFIXTURES_H
#define REINDENTEDFIXTURES_H

// The table every Word test program ends with: each Word package the
// program's tests wrote before it (DocxBuilder::written) is read again with
// its XML re-indented as pretty-printing writers write it, white space
// between all elements, and must give the same blocks, notes and report
// lines as it does written compactly. Declared last among the program's
// test functions, so that the others have written theirs.
namespace ReindentedFixtures {

// The _data function: a row per package, named by the test function and
// row that wrote it.
void addRows();
// The test function.
void compare();

}

#endif // REINDENTEDFIXTURES_H
