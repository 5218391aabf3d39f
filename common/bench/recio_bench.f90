! The same two jobs as recio_bench.cpp, through the Fortran runtime.
program recio_bench
  implicit none
  character(len=80) :: rec
  integer :: i, n, ios
  integer(kind=8) :: t0, t1, t2, rate
  double precision :: a, b, c, d
  call system_clock(t0, rate)
  open(7, file='grid.txt', status='old')
  n = 0
  do
    read(7, '(a80)', iostat=ios) rec
    if (ios /= 0) exit
    n = n + 1
  end do
  close(7)
  call system_clock(t1)
  open(8, file='out.txt')
  do i = 1, 100000
    a = 1.234567d-2 * i
    b = 4000d0 + i * 0.01d0
    c = 1.5d5 / i
    d = 2.0d11 * i
    write(8, '(G15.8,F9.1,1P,E10.3,1P,E10.3)') a, b, c, d
  end do
  close(8)
  call system_clock(t2)
  write(*, '(a,i0,a,f8.2,a,f8.2,a)') 'read ', n, ' records: ', 1000d0*(t1-t0)/rate, &
    ' ms; write 100000 records: ', 1000d0*(t2-t1)/rate, ' ms'
end program recio_bench
