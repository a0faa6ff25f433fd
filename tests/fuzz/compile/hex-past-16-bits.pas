program h;
const c = -$80000000; d = $FFFFFFFF;
var i: integer;
begin i := $80000000; i := -$80000000; i := c; i := d end.
