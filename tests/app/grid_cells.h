#pragma once
// The points grid as the user reads it: the title rows as its header draws
// them, the data rows as its view draws them.
#include <QAbstractItemModel>
#include <QString>
#include <QStringList>

#include "app/inoutgrid.h"

// The text of the cell in column Col, row Row (rows 0 and 1 are the titles).
inline QString GridCell(const TVardelGrid& Grid, int Col, int Row) {
  if (Row < TVardelGrid::FixedRows) return Grid.model()->headerData(Col, Qt::Horizontal).toStringList().value(Row);
  return Grid.model()->index(Row - TVardelGrid::FixedRows, Col).data().toString();
}

// The number of rows, the two title rows included.
inline int GridRowCount(const TVardelGrid& Grid) { return Grid.model()->rowCount() + TVardelGrid::FixedRows; }
