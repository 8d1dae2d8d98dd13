/* The library that stands where a private framework of the Mac lies, so that opening it succeeds;
   the framework's classes are the simulated object runtime's. */
int tumblers_sim_framework_marker(void)
{
    return 1;
}
