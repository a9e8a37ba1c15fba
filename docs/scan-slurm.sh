#!/bin/bash
# One daisyworld-scan run spread over a cluster: each task of the job array
# runs one shard on the cores Slurm gives it and writes part-ID.csv, whole or
# not at all.
#   sbatch docs/scan-slurm.sh
# When every task is done, check the parts and join them into scan.csv, with
# the scan's options as below:
#   daisyworld-scan "${scan[@]}" --join scan.csv part-*.csv
# A task that failed left no part; run it again alone with its shard written
# out (not as sbatch --array=ID, an array of one task, which is shard 1/1):
#   daisyworld-scan "${scan[@]}" --shard K/100 --summary part-ID.csv
# where K is the task's position in the array (ID for --array=1-100).
#SBATCH --job-name=daisyworld-scan
#SBATCH --array=1-100
#SBATCH --cpus-per-task=8
#SBATCH --time=02:00:00
#SBATCH --output=scan-%A-%a.log
set -euo pipefail

scan=(--species 1..10 --white 0.5..1:0.001 --black 0..0.5:0.001 --heat-then-cool both --death-rate 0.1..0.5:0.05)

# --shard slurm takes this task's shard from the array, --jobs its cores.
daisyworld-scan "${scan[@]}" --shard slurm --quiet --summary "part-$SLURM_ARRAY_TASK_ID.csv"
