#!/usr/bin/python3
"""The tests' independent view of the bucket, through boto3 (never through the game's own client).

usage: bucket.py put KEY            body from stdin
       bucket.py get KEY            the object's bytes on stdout
       bucket.py events PREFIX      every JSON line of every object under PREFIX, as one JSON list
                                    of {"key": …, "event": …}
The store comes from $S3_ENDPOINT, $S3_BUCKET, $S3_ACCESS_KEY, $S3_SECRET_KEY and $S3_REGION.
"""
import json
import os
import sys

import boto3
from botocore.config import Config

s3 = boto3.client('s3', endpoint_url=os.environ['S3_ENDPOINT'], region_name=os.environ['S3_REGION'],
                  aws_access_key_id=os.environ['S3_ACCESS_KEY'],
                  aws_secret_access_key=os.environ['S3_SECRET_KEY'],
                  config=Config(signature_version='s3v4', s3={'addressing_style': 'path'},
                                retries={'max_attempts': 2}))
bucket = os.environ['S3_BUCKET']

if sys.argv[1] == 'put':
    s3.put_object(Bucket=bucket, Key=sys.argv[2], Body=sys.stdin.buffer.read(),
                  ContentType='application/json')
elif sys.argv[1] == 'get':
    sys.stdout.buffer.write(s3.get_object(Bucket=bucket, Key=sys.argv[2])['Body'].read())
elif sys.argv[1] == 'events':
    found = []
    for page in s3.get_paginator('list_objects_v2').paginate(Bucket=bucket, Prefix=sys.argv[2]):
        for item in page.get('Contents', []):
            body = s3.get_object(Bucket=bucket, Key=item['Key'])['Body'].read().decode()
            for line in body.splitlines():
                found.append({'key': item['Key'], 'event': json.loads(line)})
    json.dump(found, sys.stdout)
else:
    sys.exit('unknown command ' + sys.argv[1])
