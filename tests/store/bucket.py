#!/usr/bin/python3
"""The tests' independent view of the bucket, through boto3 (never through the game's own client).

usage: bucket.py put KEY            body from stdin
       bucket.py get KEY            the object's bytes on stdout
       bucket.py events PREFIX      every JSON line of every object under PREFIX, as one JSON list
                                    of {"key": …, "event": …}
       bucket.py try WHO OP KEY     one request as WHO ("game": the game's key, "anyone": unsigned);
                                    prints the HTTP status it got. OP: put, get, head, delete,
                                    delete-many, list, copy-from (KEY is the source), put-acl
The store comes from $S3_ENDPOINT, $S3_BUCKET, $S3_REGION and the operator's key in
$S3_ADMIN_ACCESS_KEY and $S3_ADMIN_SECRET_KEY (the game's in $S3_ACCESS_KEY and $S3_SECRET_KEY).
"""
import base64
import hashlib
import json
import os
import sys

import boto3
import botocore
from botocore.config import Config


def client(access, secret, signature='s3v4'):
    return boto3.client('s3', endpoint_url=os.environ['S3_ENDPOINT'], region_name=os.environ['S3_REGION'],
                        aws_access_key_id=access, aws_secret_access_key=secret,
                        config=Config(signature_version=signature, s3={'addressing_style': 'path'},
                                      retries={'max_attempts': 2}))


s3 = client(os.environ['S3_ADMIN_ACCESS_KEY'], os.environ['S3_ADMIN_SECRET_KEY'])
bucket = os.environ['S3_BUCKET']


def delete_many(c, key):
    # The store's S3 layer wants the body's MD5, which this boto3 no longer sends by itself.
    def md5(request, **_):
        request.headers['Content-MD5'] = base64.b64encode(hashlib.md5(request.body).digest()).decode()
    c.meta.events.register('before-sign.s3.DeleteObjects', md5)
    answer = c.delete_objects(Bucket=bucket, Delete={'Objects': [{'Key': key}]})
    # One status for the whole request; a refused key shows among its errors.
    if answer.get('Errors'):
        return {'ResponseMetadata': {'HTTPStatusCode': 403 if answer['Errors'][0]['Code'] == 'AccessDenied'
                                     else 400}}
    return answer


def attempt(who, op, key):
    if who == 'game':
        c = client(os.environ['S3_ACCESS_KEY'], os.environ['S3_SECRET_KEY'])
    else:
        c = client(None, None, botocore.UNSIGNED)
    calls = {
        'put': lambda: c.put_object(Bucket=bucket, Key=key, Body=b'{"name": "intruder"}\n'),
        'get': lambda: c.get_object(Bucket=bucket, Key=key),
        'head': lambda: c.head_object(Bucket=bucket, Key=key),
        'delete': lambda: c.delete_object(Bucket=bucket, Key=key),
        'delete-many': lambda: delete_many(c, key),
        'list': lambda: c.list_objects_v2(Bucket=bucket, Prefix=key),
        'copy-from': lambda: c.copy_object(Bucket=bucket, Key=key + '.copy',
                                           CopySource={'Bucket': bucket, 'Key': key}),
        'put-acl': lambda: c.put_bucket_acl(Bucket=bucket, ACL='public-read-write'),
    }
    try:
        return calls[op]()['ResponseMetadata']['HTTPStatusCode']
    except botocore.exceptions.ClientError as e:
        return e.response['ResponseMetadata']['HTTPStatusCode']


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
elif sys.argv[1] == 'try':
    print(attempt(sys.argv[2], sys.argv[3], sys.argv[4]))
else:
    sys.exit('unknown command ' + sys.argv[1])
